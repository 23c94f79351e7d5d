# The game in a window under a real window manager (openbox): the size asked
# for or the largest that fits, the title, class and icon; the close button
# ends it with status 0 from the title and from a game; a window without the
# focus stands still and goes on when the focus comes back.
E2E_SCREEN=1280x1024x24
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
start_wm

# The window's own picture, into $1.
window_shot() { xwd -id "$(game_id)" -silent | convert xwd:- "$1" 2>/dev/null; }
# The number of pixels in which two pictures differ.
differ() { compare -metric AE "$1" "$2" null: 2>&1; }
# A close request from the window manager; the game must be gone within 3 s.
close_window() {
  wmctrl -i -c "$(game_id)"
  poll_until 3 game_ended || fail "still running 3 s after the close button"
}
# The icon property as one decimal number a line: width, height, ARGB pixels.
net_icon() {
  xprop -id "$(game_id)" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/.*= //' | tr -d ' ' | tr ',' '\n'
}
# The same numbers for an RGBA picture.
picture_argb() {
  identify -format '%w\n%h\n' "$1"
  convert "$1" -depth 8 txt:- | tail -n +2 |
    sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+),([0-9]+)\).*/\1 \2 \3 \4/' |
    awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
}
# Runs the check "$@" on the window's picture (the canvas at 7x).
in_window() { window_shot "$E2E_DIR/shot.png"; E2E_SCALE=7 "$@"; }
on_story() { pixel_is 0 0 "0,0,0" && ! is_game; }
# From the maker's card to a game: a key, Start, the story skipped with Esc held.
enter_game() {
  xdotool key x
  wait_until 5 "the title in the window" in_window is_title
  sleep 0.1
  press_until space "the story in the window" in_window on_story
  E2E_T_STORY=$(now_us)
  story_guard
  tap_until Escape "the game in the window" in_window is_game
}

# The size asked for, the game's names and icon; the close button on the title.
start_game "$E2E_ROOT" --window --scale 2
wait_window
poll_until 10 window_state_is "320x240 IsViewable" || expect_eq "$(window_state)" "320x240 IsViewable" "window asked at scale 2"
expect_eq "$(xprop -id "$(game_id)" WM_NAME)" 'WM_NAME(STRING) = "Brakmoor"' "title"
expect_eq "$(xprop -id "$(game_id)" WM_CLASS)" 'WM_CLASS(STRING) = "brakmoor", "brakmoor"' "class"
icon=$(dirname "$E2E_BIN")/icons/hicolor/32x32/apps/brakmoor.png
[ -f "$icon" ] || fail "no built icon at $icon"
[ "$(net_icon)" = "$(picture_argb "$icon")" ] || fail "the window's icon is not the player's tile"
xdotool key x
sleep 1
close_window
expect_eq "$(wait_exit 3)" 0 "closed on the title"
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output after a close on the title"

# The largest window that leaves room for the frame: 7x on 1280x1024.
start_game "$E2E_ROOT" --window
wait_window
poll_until 10 window_state_is "1120x840 IsViewable" ||
  expect_eq "$(window_state)" "1120x840 IsViewable" "window of the largest scale that fits"
enter_game

# The focus taken away for 5 s: not a pixel changes; back, the game goes on.
xlogo -geometry 64x64+0+0 >/dev/null 2>&1 &
logo=$!
sleep 1
wmctrl -a xlogo
sleep 0.5
window_shot "$E2E_DIR/away0.png"
sleep 5
window_shot "$E2E_DIR/away5.png"
expect_eq "$(differ "$E2E_DIR/away0.png" "$E2E_DIR/away5.png")" 0 "pixels changed without the focus"
wmctrl -i -a "$(game_id)"
changed=0
for i in $(seq 1 30); do
  sleep 0.2
  window_shot "$E2E_DIR/back.png"
  [ "$(differ "$E2E_DIR/away5.png" "$E2E_DIR/back.png")" != 0 ] && { changed=1; break; }
done
expect_eq "$changed" 1 "the game went on with the focus back"
kill "$logo"

# The close button in a game: status 0, and no game-over screen.
close_window
expect_eq "$(wait_exit 3)" 0 "closed in a game"
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output after a close in a game"
e2e_pass
