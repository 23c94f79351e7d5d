#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Five minutes of a running game on Xvfb (the game built with the counting
# probe; the player stands still, so one game lasts): logic steps against timer
# ticks, the turn clock each turn saw, and the turn and tick rates against the
# wall clock.  Usage: bench/timing.sh [SECONDS]
source "$(dirname "$0")/xvfb.sh"
seconds=${1:-300}

display=$(start_xvfb)
log=$BENCH_DIR/timing.log
run_probe "$display" "$log" "$BENCH_BUILD/bench/brakmoor-probe"
game=$LAST_PID
wait_title "$display"
enter_game "$display"
t0=$(now_ns)
sleep "$seconds"
t1=$(now_ns)
kill -9 "$game"; wait "$game" 2>/dev/null

[ "$(field "$log" "$t1" games)" = 1 ] && [ "$(field "$log" "$t1" ingame)" = 1 ] ||
  { echo "the game ended before $seconds s: run again" >&2; exit 1; }
awk -v t0="$t0" -v t1="$t1" '
  $1 == "at" && $2 >= t0 && !a { a = $2; for (i = 3; i < NF; i += 2) A[$i] = $(i + 1) }
  $1 == "at" && $2 <= t1 { b = $2; delete B; for (i = 3; i < NF; i += 2) B[$i] = $(i + 1); gaps = $0 }
  $1 == "turn" && $4 >= t0 && $4 <= t1 { if (!f) { f = $4; fn = $2 } l = $4; ln = $2 }
  END {
    s = (b - a) / 1e9
    dt = B["ticks"] - A["ticks"]; ds = B["steps"] - A["steps"]; dow = B["owed"] - A["owed"]
    printf "window %.1f s: ticks %d (%.4f per s, nominal 30), steps %d, owed %d -> %d, lost %d\n",
           s, dt, dt / s, ds, A["owed"], B["owed"], dt - ds - dow
    ts = (l - f) / 1e9
    printf "turns %d in %.1f s: %.5f per s, nominal 30/31 = %.5f, ratio %.4f\n",
           ln - fn, ts, (ln - fn) / ts, 30 / 31, ((ln - fn) / ts) / (30 / 31)
    printf "presents per s %.1f\n", (B["presents"] - A["presents"]) / s
    sub(/.* gaps/, "", gaps); printf "turn clock seen by each turn step (clock:count):%s\n", gaps
  }' "$log"
