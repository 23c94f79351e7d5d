# SPDX-License-Identifier: GPL-3.0-or-later
# The game in a window under a real window manager (openbox): the size asked
# for or the largest that fits, the title, class and icon; the close button
# ends it with status 0 from the title and from a game; a window without the
# focus stands still under the pause sign and goes on when the focus comes
# back.
E2E_SCREEN=1280x1024x24
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
start_wm

# The window's own picture, into $1.
window_shot() { xwd -id "$(game_id)" -silent | convert xwd:- "$1" 2>/dev/null; }
# The number of pixels in which two pictures differ (compare's status 1 says
# they do; 2 that it failed).
differ() {
  local st=0
  compare -metric AE "$1" "$2" null: 2>&1 || st=$?
  [ $st -le 1 ]
}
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
# Runs the check "$@" on the window's picture (the canvas at $win_scale x).
win_scale=2
in_window() { window_shot "$E2E_DIR/shot.png"; E2E_SCALE=$win_scale "$@"; }
# The card ends by itself, or at once on a key: the title, which lasts, is
# waited for.
window_title() {
  xdotool key x
  wait_until 20 "the title in the window" in_window is_title
}
on_story() { pixel_is 0 0 "0,0,0" && ! is_game; }
# From the maker's card to a game: a key, Start, the story skipped with Esc held.
enter_game() {
  window_title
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
expect_eq "$(xprop -id "$(game_id)" _NET_WM_NAME)" '_NET_WM_NAME(UTF8_STRING) = "Brakmoor"' "UTF-8 title"
expect_eq "$(xprop -id "$(game_id)" _NET_WM_PID WM_CLIENT_MACHINE)" \
  "$(printf '_NET_WM_PID(CARDINAL) = %s\nWM_CLIENT_MACHINE(STRING) = "%s"' "$E2E_GAME_PID" "$(hostname)")" "process and machine"
icon=$(dirname "$E2E_BIN")/icons/hicolor/32x32/apps/brakmoor.png
[ -f "$icon" ] || fail "no built icon at $icon"
[ "$(net_icon)" = "$(picture_argb "$icon")" ] || fail "the window's icon is not the player's tile"
window_title
close_window
expect_eq "$(wait_exit 3)" 0 "closed on the title"
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output after a close on the title"

# The largest window that leaves room for the frame: 7x on 1280x1024.
start_game "$E2E_ROOT" --window
wait_window
poll_until 10 window_state_is "1120x840 IsViewable" ||
  expect_eq "$(window_state)" "1120x840 IsViewable" "window of the largest scale that fits"
win_scale=7
enter_game

# With the focus the game runs: this observer sees it answer an arrow.  The
# focus taken away, the picture comes to rest and not a pixel changes for 5 s;
# back, the game answers again.
# Polls the window's picture until it differs from $1 (in $changed pixels),
# for up to $2 seconds.
changes_from() {
  local i
  for i in $(seq 1 $(($2 * 5))); do
    sleep 0.2
    window_shot "$E2E_DIR/now.png"
    changed=$(differ "$1" "$E2E_DIR/now.png") || fail "compare: $changed"
    [ "$changed" = 0 ] || return 0
  done
  return 1
}
game_answers "the game with the focus" window_shot
xlogo -geometry 64x64+0+0 >/dev/null 2>&1 &
logo=$!
logo_id() { xdotool search --onlyvisible --class xlogo 2>/dev/null | sed -n 1p; }
logo_shown() { [ -n "$(logo_id)" ]; }
wait_until 10 "the xlogo window" logo_shown
logo_wid=$(logo_id)
# The window manager names the window it gave the focus on the root.
active_is_logo() {
  local a
  a=$(xprop -root -notype _NET_ACTIVE_WINDOW | sed -n 's/.*# *//p')
  [ -n "$a" ] && [ $((a)) = "$logo_wid" ]
}
wmctrl -a xlogo
wait_until 5 "the focus on xlogo" active_is_logo
# Two pictures 0.3 s apart the same, once the game has seen the focus go.
still() {
  window_shot "$E2E_DIR/away0.png"
  sleep 0.3
  window_shot "$E2E_DIR/now.png"
  changed=$(differ "$E2E_DIR/away0.png" "$E2E_DIR/now.png") || fail "compare: $changed"
  [ "$changed" = 0 ]
}
wait_until 5 "a still picture without the focus" still
# The pause sign's white frame round black, 64x16 on the canvas at either of its places.
sign_at() { pixel_is "$1" "$2" "255,255,255" && pixel_is $(($1 + 1)) $(($2 + 1)) "0,0,0" && pixel_is $(($1 + 63)) $(($2 + 15)) "255,255,255"; }
sign_pixels() { sign_at 48 100 || sign_at 92 12; }
in_window sign_pixels || fail "no pause sign on the still picture without the focus"
! changes_from "$E2E_DIR/away0.png" 5 || fail "$changed pixels changed without the focus"
wmctrl -i -a "$(game_id)"
no_sign() { ! sign_pixels; }
wait_until 5 "the pause sign gone with the focus back" in_window no_sign
game_answers "the game with the focus back" window_shot
kill "$logo"

# The close button in a game: status 0, and no game-over screen.
close_window
expect_eq "$(wait_exit 3)" 0 "closed in a game"
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output after a close in a game"
e2e_pass
