#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The present loop against its limit: the game (built with the counting probe,
# the bench walker playing) and the bare program run side by side, each on its own
# Xvfb, and their presents per second are compared over the same seconds: on
# the title screen, then in a busy game.  Peak resident memory of both is read
# at the end of each round.  Usage: bench/present.sh [ROUNDS] [WINDOW_S] [BUSY_S]
source "$(dirname "$0")/xvfb.sh"
rounds=${1:-3}
window=${2:-10}
busy=${3:-30}

game_display=$(start_xvfb)
bare_display=$(start_xvfb)
printf 'round screen game_pps bare_pps ratio enemies walls kills game_peak_kb bare_peak_kb\n'
for r in $(seq 1 "$rounds"); do
  run_probe "$game_display" "$BENCH_DIR/game$r.log" env BRAKMOOR_PROBE_BOT=1 "$BENCH_BUILD/bench/brakmoor-probe"
  game=$LAST_PID
  run_probe "$bare_display" "$BENCH_DIR/bare$r.log" "$BENCH_BUILD/bench/brakmoor-bare" loop
  bare=$LAST_PID
  wait_title "$game_display"

  t0=$(now_ns); sleep "$window"; t1=$(now_ns)
  g=$(rate "$BENCH_DIR/game$r.log" "$t0" "$t1"); b=$(rate "$BENCH_DIR/bare$r.log" "$t0" "$t1")
  printf '%d title %s %s %s - - - - -\n' "$r" "$g" "$b" "$(ratio "$g" "$b")"

  enter_game "$game_display"
  sleep "$busy"
  t0=$(now_ns); sleep "$window"; t1=$(now_ns)
  g=$(rate "$BENCH_DIR/game$r.log" "$t0" "$t1"); b=$(rate "$BENCH_DIR/bare$r.log" "$t0" "$t1")
  log=$BENCH_DIR/game$r.log
  if [ "$(field "$log" "$t1" ingame)" != 1 ] || [ "$(field "$log" "$t0" games)" != 1 ]; then
    printf '%d game - - - (the game ended during the window; round void)\n' "$r"
  else
    printf '%d game %s %s %s %s %s %s %s %s\n' "$r" "$g" "$b" "$(ratio "$g" "$b")" \
      "$(field "$log" "$t1" enemies)" "$(field "$log" "$t1" walls)" "$(field "$log" "$t1" kills)" \
      "$(peak_kb "$game")" "$(peak_kb "$bare")"
  fi
  kill -9 "$game" "$bare"; wait "$game" "$bare" 2>/dev/null
done
