#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Memory across headless games: 1,000 games of the bench walker in one process,
# the resident set and heap in use after each; prints them at a few points
# and the growth over the last half.  Usage: bench/memory.sh [GAMES]
set -euo pipefail
source "$(dirname "$0")/build.sh"
games=${1:-1000}
"$BENCH_BUILD/bench/brakmoor-memory-games" "$games" | awk -v n="$games" '
  $1 == "peak_rss_kb" { peak = $2; next }
  NR > 1 { rss[$1] = $5; heap[$1] = $6; kills += $2; if ($2 > maxk) maxk = $2; lost += $4 }
  END {
    h = int(n / 2)
    for (g = 1; g < n; g = (g < 10 ? g + 9 : g * 10)) printf "after game %d: rss %d kB, heap in use %d B\n", g, rss[g], heap[g]
    printf "after game %d: rss %d kB, heap in use %d B\n", n, rss[n], heap[n]
    printf "growth over games %d..%d: rss %+d kB, heap %+d B; peak rss %d kB\n", h, n, rss[n] - rss[h], heap[n] - heap[h], peak
    printf "games %d, lost %d, mean kills %.1f, most kills %d\n", n, lost, kills / n, maxk
  }'
