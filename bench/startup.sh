#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up on Xvfb: from process start to the first presented frame (the
# game's intro card), against the bare program doing only the library
# start-up, the graphics mode and one present.  Runs alternate; medians are
# compared.  With SOUND=off the game starts with its sound switched off in
# Allegro's own config file.  Usage: [SOUND=off] bench/startup.sh [RUNS]
source "$(dirname "$0")/xvfb.sh"
runs=${1:-10}
[ "${SOUND:-on}" = off ] && printf '[sound]\ndigi_card = 0\n' >"$HOME/.allegrorc"

display=$(start_xvfb)

# once LOG PROGRAM [ARGS...]: milliseconds to the first present.
once() {
  local log=$1
  shift
  local t0
  t0=$(now_ns)
  run_probe "$display" "$log" "$@"
  local pid=$LAST_PID i
  for i in $(seq 1 1000); do
    grep -q '^first_present' "$log" 2>/dev/null && break
    sleep 0.01
  done
  kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  awk -v t0="$t0" '$1 == "first_present" { printf "%.1f", ($2 - t0) / 1e6 }' "$log"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$BENCH_DIR/game.ms"; : >"$BENCH_DIR/bare.ms"
for r in $(seq 1 "$runs"); do
  once "$BENCH_DIR/g$r.log" "$BENCH_BUILD/bench/brakmoor-probe" >>"$BENCH_DIR/game.ms"; echo >>"$BENCH_DIR/game.ms"
  once "$BENCH_DIR/b$r.log" "$BENCH_BUILD/bench/brakmoor-bare" once >>"$BENCH_DIR/bare.ms"; echo >>"$BENCH_DIR/bare.ms"
done
g=$(median <"$BENCH_DIR/game.ms"); b=$(median <"$BENCH_DIR/bare.ms")
echo "game ms: $(tr '\n' ' ' <"$BENCH_DIR/game.ms")"
echo "bare ms: $(tr '\n' ' ' <"$BENCH_DIR/bare.ms")"
echo "median game $g ms, bare $b ms, ratio $(ratio "$g" "$b")"
