#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The turn clock lowered past its limit plays the same games: every recorded
# game that starts at 100 ticks is replayed from the clock's highest value
# (`turnclockmax`, 1050000030, which equals 100 modulo 35), whose first tick
# lowers it, and its trace must match the recorded one but for that starting
# value.
# Usage: turnclock.sh REPLAY-TOOL
set -u
replay=$1
dir=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d /tmp/brakmoor-turnclock.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
checked=0
for script in "$dir"/*.json; do
  name=$(basename "$script" .json)
  grep -q '"other_count0": *[0-9]' "$script" || continue
  grep -qv '"other_count0": *100[,}]' <(grep -o '"other_count0": *[0-9]*[,}]' "$script") && continue
  sed -E 's/"other_count0": *100([,}])/"other_count0":1050000030\1/g' "$script" >"$tmp/$name.json"
  mode=(); [ -e "$dir/$name.turns.jsonl" ] && mode=(--every-turn)
  trace=$(ls "$dir/$name".*.jsonl)
  "$replay" "${mode[@]}" "$tmp/$name.json" >"$tmp/$name.jsonl" || { echo "FAIL: $name: the replay failed"; exit 1; }
  # Only the recorded starting value itself differs.
  sed -i -E 's/^(\{"game":[0-9]+,"step":-1,"other_count":)1050000030,/\1100,/' "$tmp/$name.jsonl"
  cmp -s "$trace" "$tmp/$name.jsonl" || { echo "FAIL: $name: the trace differs from $trace"; exit 1; }
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || { echo "FAIL: no recorded game starts at 100 ticks"; exit 1; }
echo "PASS: $checked recorded games replay the same from the highest clock"
