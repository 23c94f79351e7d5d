# The command line and the settings file on the real binary: --help and
# --version; every bad command line refused with status 2, the reason and the
# usage on standard error, and no window; the settings file's display choice
# taken, overridden by the command line, and when damaged ignored with one
# line and the defaults.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
settings="$E2E_DIR/.config/brakmoor/settings.cfg"
mkdir -p "$(dirname "$settings")"

# Every window mapped on the display while a case runs goes into this log.
xev -root -event substructure >"$E2E_DIR/maps.log" 2>&1 &
xev_pid=$!
sleep 0.3

run() { "$E2E_BIN" "$@" >"$E2E_DIR/out" 2>"$E2E_DIR/err"; echo $?; }

expect_eq "$(run --help)" 0 "--help status"
grep -q -- '--no-low-power' "$E2E_DIR/out" || fail "--help prints no usage"
expect_eq "$(run --version)" 0 "--version status"
expect_eq "$(cat "$E2E_DIR/out")" "brakmoor 1.0.0" "--version output"

while IFS='|' read -r args reason; do
  # shellcheck disable=SC2086
  expect_eq "$(run $args)" 2 "status of: $args"
  expect_eq "$(head -1 "$E2E_DIR/err")" "brakmoor: $reason" "message of: $args"
  grep -q '^Usage: brakmoor \[OPTION\]\.\.\.$' "$E2E_DIR/err" || fail "no usage after: $args"
  expect_eq "$(cat "$E2E_DIR/out")" "" "standard output of: $args"
done <<'CASES'
--bogus|unknown option '--bogus'
--window extra|unexpected argument 'extra'
--scale|--scale needs a number
--scale 0|--scale takes a whole number from 1 to 100, not '0'
--scale two|--scale takes a whole number from 1 to 100, not 'two'
--window --scale=-3|--scale takes a whole number from 1 to 100, not '-3'
--window --scale 5|--scale 5 does not fit this 640x480 desktop: the largest is 4
CASES
sleep 0.3
! grep -q MapNotify "$E2E_DIR/maps.log" || fail "a window was opened: $(grep -c MapNotify "$E2E_DIR/maps.log") maps"
kill "$xev_pid"

# "WIDTHxHEIGHT state" of the game's window once it is up, then the game ended.
window_of() {
  start_game "$E2E_ROOT" "$@"
  wait_window
  sleep 1
  window_state
  kill -9 "$E2E_GAME_PID"
  wait "$E2E_GAME_PID" 2>/dev/null
  E2E_GAME_PID=""
  # The next search must not meet this game's windows while they are destroyed.
  local i
  for i in $(seq 1 50); do
    [ -z "$(xdotool search --class brakmoor 2>/dev/null)" ] && break
    sleep 0.1
  done
}

printf '[brakmoor]\ndisplay = window\nscale = 2\n' >"$settings"
expect_eq "$(window_of)" "320x240 IsViewable" "the settings file's window"
expect_eq "$(window_of --scale 1)" "160x120 IsViewable" "the settings file's window at the command line's scale"
expect_eq "$(window_of --fullscreen)" "320x200 IsUnMapped" "--fullscreen over the settings file"
expect_eq "$(cat "$E2E_DIR/stderr")" "" "standard error with a good settings file"
expect_eq "$(cat "$settings")" "$(printf '[brakmoor]\ndisplay = window\nscale = 2')" "the file after runs that changed nothing"

# Damage: one line on standard error, and the 640x480 full screen.
for damage in garbage directory; do
  rm -rf "$settings"
  case $damage in
    garbage) head -c 3000 /dev/urandom >"$settings"; printf '\n[brakmoor]\ndisplay = window\n' >>"$settings" ;;
    directory) mkdir "$settings" ;;
  esac
  expect_eq "$(window_of)" "320x200 IsUnMapped" "full screen with a $damage settings file"
  expect_eq "$(wc -l <"$E2E_DIR/stderr")" 1 "lines on standard error with a $damage settings file"
  grep -q "^brakmoor: ignored the settings file $settings: .*; using the defaults$" "$E2E_DIR/stderr" ||
    fail "$damage: $(cat "$E2E_DIR/stderr")"
done
e2e_pass
