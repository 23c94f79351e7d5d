# SPDX-License-Identifier: GPL-3.0-or-later
# Ending the game from outside, as a desktop or a user does: SIGTERM, SIGINT
# and SIGHUP on the intro, title, story and game screens, the library's quit
# keys (Ctrl+Alt+End), the X server killed, the window force-quit, and a
# closed or broken standard output.  Every case must end the game within a
# second of the act, with its conventional status (never a core), no process
# left in its session, one line on standard error only for a lost display and
# no "GAMEOVER".  Each case runs on its own display, EXIT_RUNS times
# (default 1), EXIT_JOBS at once (default 3, or 1 on two cores or fewer,
# where three games at once took an exit past its second); the summary gives the runs and
# the slowest exit of each case.
source "$(dirname "$0")/lib.sh"

lost="Brakmoor: the connection to the X display was lost"
# name  screen  act  status  standard error (- for none)
cases=(
  "sigterm-intro    intro  TERM    143 -"
  "sigterm-title    title  TERM    143 -"
  "sigterm-story    story  TERM    143 -"
  "sigterm-game     game   TERM    143 -"
  "sigint-intro     intro  INT     130 -"
  "sigint-title     title  INT     130 -"
  "sigint-story     story  INT     130 -"
  "sigint-game      game   INT     130 -"
  "sighup-intro     intro  HUP     129 -"
  "sighup-title     title  HUP     129 -"
  "sighup-story     story  HUP     129 -"
  "sighup-game      game   HUP     129 -"
  "quitkeys-title   title  keys    0   -"
  "quitkeys-game    game   keys    0   -"
  "xserver-title    title  xterm   1   lost"
  "xserver-game     game   xterm   1   lost"
  "xserver9-game    game   xkill9  1   lost"
  "windowkill-title title  wkill   1   lost"
  "windowkill-game  game   wkill   1   lost"
  "stdout-closed    title  esc     0   -"
  "stdout-pipe      title  esc     0   -"
)

# Walks the running game to screen $1, waiting at each step for a screen that
# lasts; only the intro itself is caught as it shows.
go_to() {
  if [ "$1" = intro ]; then
    wait_window
    wait_intro
    return
  fi
  to_title
  [ "$1" = title ] && return
  start_story
  [ "$1" = story ] && return
  read_story
}

# The cases on the intro run the game's clock at a quarter of the real pace
# (lib.sh's E2E_SPEED): its 2-s card then lasts 8 s, which a loaded
# machine's screenshots catch.
intro_speed=0.25
# Runs the game "$@" from directory $1 in a session of its own, at the pace of screen $2.
launch() {
  local dir=$1 screen=$2
  shift 2
  cd "$dir"
  [ "$screen" != intro ] || E2E_SPEED=$intro_speed game_clock
  exec setsid "$@"
}

act() {
  case $1 in
    keys) xdotool keydown ctrl keydown alt keydown End sleep 0.15 keyup End keyup alt keyup ctrl ;;
    xterm) kill -TERM "$E2E_XVFB_PID" ;;
    xkill9) kill -KILL "$E2E_XVFB_PID" ;;
    wkill) xdotool windowkill "$2" ;;
    esc) xdotool keydown Escape ;;  # held until the game ends: a loaded machine may run no step in a short hold
    *) kill -s "$1" "$E2E_GAME_PID" ;;
  esac
}

# One run of one case; prints "exit ms" on success.
run_case() {
  local name=$1 screen=$2 how=$3 status=$4 err=$5
  e2e_setup "$E2E_BIN_ARG"
  local dir=$E2E_ROOT
  # The sheet's "BORKED" is the write that used to kill the game.
  case $name in stdout-*) dir=$E2E_DIR/empty; mkdir -p "$dir" ;; esac
  [ "$screen" != intro ] || [ -n "$(faketime_lib)" ] || fail "$name: no libfaketime for the slow clock"
  E2E_T_BEFORE=$(now_us)
  case $name in
    stdout-closed) launch "$dir" "$screen" "$E2E_BIN" >&- 2>"$E2E_DIR/stderr" & ;;
    stdout-pipe)
      mkfifo "$E2E_DIR/out"
      (exec 3<"$E2E_DIR/out"; exec 3<&-) &
      launch "$dir" "$screen" "$E2E_BIN" >"$E2E_DIR/out" 2>"$E2E_DIR/stderr" & ;;
    *) launch "$dir" "$screen" "$E2E_BIN" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" & ;;
  esac
  E2E_GAME_PID=$!
  local pid=$E2E_GAME_PID
  go_to "$screen"
  # The title takes a held Esc only after a step of its own saw it up: one
  # took the Down that highlights Exit.
  [ "$how" = esc ] && press_until Down "Exit highlighted on the title" on_screen title_selected_is 1
  # The clock reads no program and waits on the game itself, from just before
  # the act to its end: on a loaded machine a poll of forked clocks and
  # sleeps, or a window lookup in the act, adds its own delay to the figure.
  local id="" t0 t1 got watchdog
  [ "$how" = wkill ] && id=$(game_id)
  (exec >/dev/null 2>&1; sleep 5; kill -KILL "$pid") &
  watchdog=$!
  t0=$(now_us)
  act "$how" "$id"
  got=0
  wait "$pid" || got=$?
  t1=$(now_us)
  kill "$watchdog" 2>/dev/null || true
  E2E_GAME_PID=""
  # The card's 61 steps, counted from after the last look that found no
  # window, take 8 s at the slow clock: an act before then came on the card.
  [ "$screen" != intro ] || [ $((t0 - E2E_T_BEFORE)) -lt $(awk -v s=$intro_speed 'BEGIN { print int(2e6 / s) }') ] ||
    fail "$name: the act came $(((t0 - E2E_T_BEFORE) / 1000)) ms after the window appeared: the intro may have ended"
  local ms=$(((t1 - t0) / 1000))
  [ "$ms" -lt 5000 ] || fail "$name: the game still ran 5 s after the act"
  expect_eq "$got" "$status" "$name: exit status"
  [ "$ms" -le 1000 ] || fail "$name: the game took $ms ms to end"
  [ -z "$(pgrep -s "$pid")" ] || fail "$name: processes left in the game's session: $(pgrep -s "$pid" | tr '\n' ' ')"
  local want=""
  [ "$err" = lost ] && want=$lost
  expect_eq "$(cat "$E2E_DIR/stderr")" "$want" "$name: standard error"
  [ -e "$E2E_DIR/stdout" ] && expect_eq "$(cat "$E2E_DIR/stdout")" "" "$name: standard output"
  echo "$ms"
}

E2E_BIN_ARG=$1
run_named_case

exit_jobs=${EXIT_JOBS:-3}
[ -n "${EXIT_JOBS:-}" ] || [ "$(nproc)" -gt 2 ] || exit_jobs=1
run_cases "$E2E_BIN_ARG" "$exit_jobs" "${EXIT_RUNS:-1}"
echo "PASS: $(basename "$0" .sh)"
