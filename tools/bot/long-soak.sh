#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long soak: the bot built with AddressSanitizer and UndefinedBehaviorSanitizer
# plays GAMES games in SHARDS processes side by side (each a run of games back
# to back, seeds 1 up), every invariant checked after every logic step; then
# the shards' summaries are added up.  Any fault or sanitizer report fails it.
#
#   tools/bot/long-soak.sh [GAMES [SHARDS [MAX_TURNS]]]     (defaults 10000 10 400)
#
# The bot is built by the bot-asan build preset, in build-asan.
set -euo pipefail
cd "$(dirname "$0")/../.."
games=${1:-10000}
shards=${2:-10}
maxturns=${3:-400}
build=build-asan

cmake --preset asan >/dev/null
cmake --build --preset bot-asan -j"$(nproc)" >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
per=$(( (games + shards - 1) / shards ))
began=$(date +%s)
pids=()
for ((i = 0; i < shards; i++)); do
  first=$((i * per))
  count=$(( games - first < per ? games - first : per ))
  [ "$count" -gt 0 ] || break
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/tools/brakmoor-bot" --seed $((first + 1)) --games "$count" --max-turns "$maxturns" \
    --soak --quiet >"$out/$i.txt" 2>"$out/$i.err" &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "shard $i failed:"
    cat "$out/$i.err"
    status=1
  elif [ -s "$out/$i.err" ]; then
    echo "shard $i wrote to stderr:"
    cat "$out/$i.err"
    status=1
  fi
done
elapsed=$(( $(date +%s) - began ))
for f in "$out"/*.txt; do echo "shard $(basename "$f" .txt): $(cat "$f")"; done
# games N, turns N, steps N, kills max N mean M past 300 in N games, ended by murder N,
# shrinkage N, Esc N, N s, heap at game start A..B bytes, resident C..D KiB
cat "$out"/*.txt | tr -d ',' | awk -v wall="$elapsed" '
  { g += $2; t += $4; s += $6; if ($9 > k) k = $9; sum += $11 * $2; p += $15
    m += $20; sh += $22; e += $24; cpu += $25
    split($31, h, "\\.\\."); if (hmin == "" || h[1] < hmin) hmin = h[1]; if (h[2] > hmax) hmax = h[2]
    split($34, r, "\\.\\."); if (r[2] > rmax) rmax = r[2] }
  END { printf "total: games %d, turns %d, steps %d, kills max %d mean %.1f past 300 in %d games, ended by murder %d, shrinkage %d, Esc %d; %d s wall, %d s of shard time; heap at game start %d..%d bytes; resident at most %d KiB\n",
        g, t, s, k, sum / g, p, m, sh, e, wall, cpu, hmin, hmax, rmax }'
exit $status
