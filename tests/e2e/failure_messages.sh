# SPDX-License-Identifier: GPL-3.0-or-later
# What the game says when its surroundings are wrong: an unknown system
# driver in the library's configuration, no DISPLAY, a DISPLAY nobody
# answers, a 15-bit display (refused: the library shows it in wrong colours)
# and a 16-bit one (shown right); and a sound device that fails while playing,
# which is switched off after a second instead of filling standard error.
source "$(dirname "$0")/lib.sh"
bin=$1

# Runs the game from the repository for at most 5 s; checks its exit status.
run_to_end() {
  local st=0
  (cd "$E2E_ROOT" && exec timeout 5 "$E2E_BIN" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") || st=$?
  expect_eq "$st" "$1" "$2: exit status"
}

# name  X screen (- for none)  expected status  expected standard error (a fixed string)
cases=(
  "system-driver 640x480x24 1 Brakmoor cannot start: the Allegro library has no system driver \"QQQQ\""
  "no-display    -          1 Brakmoor cannot start: the Allegro library did not start: DISPLAY is not set"
  "dead-display  -          1 Brakmoor cannot start: the Allegro library did not start: no X server answers on DISPLAY :"
  "depth-15      640x480x15 1 Brakmoor cannot start: the X display has 15-bit colour"
)
failed=0
for c in "${cases[@]}"; do
  read -r name screen status text <<<"$c"
  (
    E2E_SCREEN=$screen
    [ "$screen" = - ] && E2E_SCREEN=640x480x24
    e2e_setup "$bin"
    case $name in
      system-driver) printf '[system]\nsystem = QQQQ\n' >"$HOME/.allegrorc" ;;
      no-display) unset DISPLAY ;;
      dead-display) export DISPLAY=":$((${DISPLAY#:} + 500))" ;;
    esac
    run_to_end "$status" "$name"
    grep -qF "$text" "$E2E_DIR/stderr" || fail "$name: standard error: $(cat "$E2E_DIR/stderr")"
    echo "ok: $name"
  ) || failed=1
done

# A 16-bit display shows the title's red, white and black exactly.
(
  E2E_SCREEN=640x480x16
  e2e_setup "$bin"
  start_game
  wait_window
  tap_until "" "depth-16: the title" on_screen is_title
  expect_eq "$(canvas_pixel 98 67)" "255,255,255" "depth-16: the highlighted item's background"
  expect_eq "$(canvas_pixel 90 89)" "0,0,0" "depth-16: the other item's background"
  xdotool keydown Escape  # held until the game ends: a loaded machine may miss a short hold
  await_exit 10
  expect_eq "$status" 0 "depth-16: exit status"
  echo "ok: depth-16"
) || failed=1

# A sound device whose writes all fail: at most a second of the library's
# complaints, one line of the game's, then quiet while the game goes on.
(
  e2e_setup "$bin"
  cat >"$E2E_DIR/asound.conf" <<AC
pcm.!default { type plug; slave { pcm "full"; format S16_LE } }
pcm.full { type file; slave.pcm "nul"; file "/dev/full"; format "raw" }
pcm.nul { type null }
AC
  start_game
  wait_window
  silent() { grep -q 'the sound device keeps failing; the game goes on silent' "$E2E_DIR/stderr"; }
  poll_until 10 silent || fail "sound: no message: $(sort "$E2E_DIR/stderr" | uniq -c | sed -n 1,3p)"
  # The library's last complaints may still be on their way: wait until no
  # line has come for half a second; a game that never goes quiet fails here.
  settled() { local n; n=$(wc -l <"$E2E_DIR/stderr"); sleep 0.5; [ "$n" = "$(wc -l <"$E2E_DIR/stderr")" ]; }
  wait_until 10 "sound: standard error quiet" settled
  before=$(wc -l <"$E2E_DIR/stderr")
  [ "$before" -le 40 ] || fail "sound: $before lines on standard error"
  # The game runs on: the title, where the music starts, answers the arrows.
  tap_until "" "sound: the title" on_screen is_title
  press_until Down "sound: Exit highlighted" on_screen title_selected_is 1
  press_until Up "sound: Start highlighted" on_screen title_selected_is 0
  expect_eq "$(wc -l <"$E2E_DIR/stderr")" "$before" "sound: lines on standard error once the title answered"
  xdotool keydown Escape
  await_exit 10
  expect_eq "$status" 0 "sound: exit status"
  echo "ok: failing sound device, $before lines on standard error"
) || failed=1

[ "$failed" = 0 ] || fail "some cases failed"
e2e_pass
