# SPDX-License-Identifier: GPL-3.0-or-later
# The command line and the settings file on the real binary: --help with
# the keys, and --version; --scale alone opening the window; every bad command line refused with status 2, the reason and the
# usage on standard error, and no window; the settings file's display choice
# taken, overridden by the command line, kept beside a bad entry, and when
# damaged ignored with one line and the defaults.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
settings="$E2E_DIR/.config/brakmoor/settings.cfg"
mkdir -p "$(dirname "$settings")"

# Every window mapped on the display goes into this log.  An xlogo whose map
# it showed before the refused command lines, and one after, show that it
# was listening all along.
# The id of each window mapped, in order (on the event's second line).
maps() {
  awk '/^MapNotify event/ { map = 1; next }
       map { if (match($0, /window 0x[0-9a-f]+/)) print substr($0, RSTART + 7, RLENGTH - 7); map = 0 }' "$E2E_DIR/maps.log"
}
# Maps an xlogo named $1 and waits until it is up; sets marker (its id).
marker=""
marker_up() {
  marker=$(xdotool search --onlyvisible --classname "$1" 2>/dev/null | sed -n 1p) || true
  [ -n "$marker" ] && marker=$(printf '0x%x' "$marker")
}
marker_logged() { maps | grep -x "$marker" >/dev/null; }
markers=()
mark() {
  xlogo -name "$1" -geometry 16x16+0+0 >/dev/null 2>&1 &
  markers+=($!)
  wait_until 10 "the xlogo $1" marker_up "$1"
}
: >"$E2E_DIR/maps.log"
mark before
xev -root -event substructure >"$E2E_DIR/maps.log" 2>&1 &
xev_pid=$!
# xev says nothing when it starts listening: the xlogo is mapped again until
# a map of it is in the log.
remap_logged() {
  xdotool windowunmap --sync "$marker" windowmap --sync "$marker"
  poll_until 0.2 marker_logged
}
wait_until 10 "a map of xlogo before in xev's log" remap_logged
before=$marker

run() {
  local st=0
  "$E2E_BIN" "$@" >"$E2E_DIR/out" 2>"$E2E_DIR/err" || st=$?
  echo $st
}

expect_eq "$(run --help)" 0 "--help status"
grep -- '--no-low-power' "$E2E_DIR/out" >/dev/null || fail "--help prints no usage"
for keys in "^Keys:$" "P or Pause pauses and resumes it" "M mutes and" "Alt+Enter or F11 switches" \
  "start is Space and pauses a game" "+ and - step the pace" "key_up, key_down"; do
  grep -- "$keys" "$E2E_DIR/out" >/dev/null || fail "--help does not name the keys: no '$keys'"
done
expect_eq "$(run -h)" 0 "-h status"
grep -- '--no-low-power' "$E2E_DIR/out" >/dev/null || fail "-h prints no usage"
expect_eq "$(run --version)" 0 "--version status"
expect_eq "$(cat "$E2E_DIR/out")" "brakmoor 1.0.0" "--version output"

while IFS='|' read -r args reason; do
  # shellcheck disable=SC2086
  expect_eq "$(run $args)" 2 "status of: $args"
  expect_eq "$(sed -n 1p "$E2E_DIR/err")" "brakmoor: $reason" "message of: $args"
  grep '^Usage: brakmoor \[OPTION\]\.\.\.$' "$E2E_DIR/err" >/dev/null || fail "no usage after: $args"
  expect_eq "$(cat "$E2E_DIR/out")" "" "standard output of: $args"
done <<'CASES'
--bogus|unknown option '--bogus'
--window one two|two replay files, 'one' and 'two': give one
--play one.json two.json|two replay files, 'one.json' and 'two.json': give one
--scale|--scale needs a number
--scale 0|--scale takes a whole number from 1 to 100, not '0'
--scale two|--scale takes a whole number from 1 to 100, not 'two'
--window --scale=-3|--scale takes a whole number from 1 to 100, not '-3'
--window --scale 5|--scale 5 does not fit this 640x480 desktop: the largest is 4
--scale 5|--scale 5 does not fit this 640x480 desktop: the largest is 4
--volume 101|--volume takes a whole number from 0 to 100, not '101'
--mute --volume|--volume needs a number
CASES
mark after
poll_until 10 marker_logged || fail "xev stopped logging maps: it did not show the xlogo after the refused command lines"
after=$marker
expect_eq "$(maps | awk -v b="$before" '$0 == b { s = ""; next } { s = s $0 " " } END { print s }')" "$after " \
  "the windows mapped between the xlogo before the refused command lines and the one after"
kill "$xev_pid" "${markers[@]}"

# "WIDTHxHEIGHT state" of the game's window once it shows the intro or the
# title (the display is then open and dressed), then the game ended.
window_of() {
  start_game "$E2E_ROOT" "$@"
  wait_window
  wait_until 20 "the game's first pictures" on_screen game_drawn
  window_state
  kill -9 "$E2E_GAME_PID"
  wait "$E2E_GAME_PID" 2>/dev/null || true
  E2E_GAME_PID=""
  # The next search must not meet this game's windows while they are destroyed.
  wait_until 5 "the killed game's windows gone" no_game_window
}
# The card's grey text or the title's red, in a window at 0,0 or full screen.
game_drawn() {
  pixel_is 0 0 "255,0,0" || convert "$E2E_DIR/shot.png" -unique-colors -depth 8 txt:- | grep '#646464' >/dev/null
}
no_game_window() { ! xdotool search --class brakmoor >/dev/null 2>&1; }

expect_eq "$(window_of --scale 2)" "320x240 IsViewable" "--scale alone opens the window"
printf '[brakmoor]\ndisplay = window\nscale = 2\n' >"$settings"
expect_eq "$(window_of)" "320x240 IsViewable" "the settings file's window"
expect_eq "$(window_of --scale 1)" "160x120 IsViewable" "the settings file's window at the command line's scale"
expect_eq "$(window_of --fullscreen)" "320x200 IsUnMapped" "--fullscreen over the settings file"
expect_eq "$(cat "$E2E_DIR/stderr")" "" "standard error with a good settings file"
expect_eq "$(cat "$settings")" "$(printf '[brakmoor]\ndisplay = window\nscale = 2')" "the file after runs that changed nothing"

# A bad entry costs one line on standard error and only itself: the window is kept.
printf '[brakmoor]\ndisplay = window\nvolume = 150\nscale = 2\n' >"$settings"
expect_eq "$(window_of)" "320x240 IsViewable" "the settings file's window beside a bad volume"
expect_eq "$(cat "$E2E_DIR/stderr")" \
  "brakmoor: the settings file $settings: volume = '150' is not a whole number from 0 to 100; its default holds" \
  "standard error with a bad volume in the settings file"

# Damage: one line on standard error, and the 640x480 full screen.
for damage in garbage directory; do
  rm -rf "$settings"
  case $damage in
    # The same 3000 bytes every run: random bytes once made a line the check's locale could not read.
    garbage) LC_ALL=C awk 'BEGIN { srand(7); for (i = 0; i < 3000; i++) printf "%c", int(rand() * 256) }' >"$settings"
             printf '\n[brakmoor]\ndisplay = window\n' >>"$settings" ;;
    directory) mkdir "$settings" ;;
  esac
  expect_eq "$(window_of)" "320x200 IsUnMapped" "full screen with a $damage settings file"
  expect_eq "$(wc -l <"$E2E_DIR/stderr")" 1 "lines on standard error with a $damage settings file"
  LC_ALL=C grep "^brakmoor: ignored the settings file $settings: .*; using the defaults$" "$E2E_DIR/stderr" >/dev/null ||
    fail "$damage: $(cat "$E2E_DIR/stderr")"
done
e2e_pass
