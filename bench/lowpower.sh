#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The two loops side by side: the busy loop that never rests and the
# low-power loop (--low-power), each in the 640x480 full screen and in a
# 640x480 window (--window --scale 4).  For each: CPU use of the game and of
# its Xvfb over WINDOW_S seconds on the title screen and in a busy game (the
# bench bot playing, after BUSY_S seconds), presents per second, and the time
# from a key press on the title to the changed picture (PRESSES presses).
# Usage: bench/lowpower.sh [WINDOW_S] [BUSY_S] [PRESSES]
source "$(dirname "$0")/xvfb.sh"
window=${1:-10}
busy=${2:-20}
presses=${3:-40}
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
percent() { awk -v a="$1" -v b="$2" -v hz="$hz" -v s="$3" 'BEGIN { printf "%.1f", (b - a) / hz / s * 100 }'; }
# "median min max" of a column of numbers.
spread() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f %.1f %.1f", (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2, v[1], v[NR] }'; }

# measure NAME GAME_PID XVFB_PID LOG: one row of CPU use and presents per second.
measure() {
  local g0 x0 t0 g1 x1 t1
  g0=$(cpu_ticks "$2"); x0=$(cpu_ticks "$3"); t0=$(now_ns)
  sleep "$window"
  g1=$(cpu_ticks "$2"); x1=$(cpu_ticks "$3"); t1=$(now_ns)
  printf '%s %s %s' "$(percent "$g0" "$g1" "$window")" "$(percent "$x0" "$x1" "$window")" "$(rate "$4" "$t0" "$t1")"
}

printf 'display loop screen game_cpu_%% xvfb_cpu_%% presents_per_s key_to_picture_ms(median,min,max) kills\n'
for display in ${BENCH_DISPLAYS:-fullscreen window}; do
  for loop in ${BENCH_LOOPS:-no-low-power low-power}; do
    d=$(start_xvfb)
    xvfb=$(tail -1 "$BENCH_DIR/xvfb.pids")
    log=$BENCH_DIR/$display-$loop.log
    opts=(--fullscreen)
    [ "$display" = window ] && opts=(--window --scale 4)
    run_probe "$d" "$log" env BRAKMOOR_PROBE_BOT=1 "$BENCH_BUILD/bench/brakmoor-probe" "${opts[@]}" "--$loop"
    game=$LAST_PID
    wait_title "$d"
    title=$(measure title "$game" "$xvfb" "$log")
    # The highlight of Start, canvas pixel (98, 67), at 4x on the display.
    latency=$(DISPLAY=$d "$BENCH_BUILD/bench/brakmoor-keylatency" "$presses" 393 269 | spread)
    printf '%s %s title %s %s -\n' "$display" "$loop" "$title" "$latency"
    enter_game "$d"
    sleep "$busy"
    row=$(measure game "$game" "$xvfb" "$log")
    if [ "$(field "$log" "$(now_ns)" ingame)" != 1 ]; then
      printf '%s %s game - (the game ended during the window; row void)\n' "$display" "$loop"
    else
      printf '%s %s game %s - %s\n' "$display" "$loop" "$row" "$(field "$log" "$(now_ns)" kills)"
    fi
    kill -9 "$game"; wait "$game" 2>/dev/null
    kill "$xvfb"
  done
done
