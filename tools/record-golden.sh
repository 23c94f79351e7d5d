#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Re-records the golden replays in tests/golden/: each trace from its script
# with the replay tool, and, with --scripts, the scripts themselves first,
# from the bot with the fixed options below.
#
#   tools/record-golden.sh [--scripts]
#
# The bot and the replay tool are built by the bot build preset, in build-test.
#
# Re-record only after a deliberate change to the rules, and say why in the
# commit: the golden tests exist to fail when a game changes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts=false
if [ "${1:-}" = "--scripts" ]; then
  scripts=true
  shift
fi
build=build-test

# name, trace kind (steps: every logic step; turns: --every-turn), bot options
golden=(
  "esc        steps --seed 5 --other-count0 12 --max-turns 4 --tail 3"
  "murder     turns --seed 7 --idle-after 15 --max-turns 300"
  "shrinkage  turns --seed 5 --idle-after 15 --max-turns 300"
  "lost300    turns --seed 10 --max-turns 300"
  "long       turns --seed 8 --max-turns 250"
  "backtoback turns --seed 20 --games 3 --max-turns 40"
)

cmake --preset test >/dev/null
cmake --build --preset bot -j"$(nproc)" >/dev/null
bot=$build/tools/brakmoor-bot
replay=$build/tools/brakmoor-replay

# Every file is written as NAME.new and moved into place only once its tool has
# succeeded: a tool that fails (a full disk, say) stops the script with set -e
# and leaves the recorded file as it was.
trap 'rm -f tests/golden/*.new' EXIT
for entry in "${golden[@]}"; do
  read -r name kind options <<<"$entry"
  script=tests/golden/$name.json
  trace=tests/golden/$name.$kind.jsonl
  if $scripts; then
    # shellcheck disable=SC2086
    "$bot" $options --quiet --script "$script.new"
    mv "$script.new" "$script"
  fi
  # The steps the bot's --tail adds after a game's end are traced too.
  mode=()
  [ "$kind" = turns ] && mode+=(--every-turn)
  [[ $options == *--tail* ]] && mode+=(--past-end)
  "$replay" "${mode[@]}" "$script" >"$trace.new"
  rm -f "tests/golden/$name.steps.jsonl" "tests/golden/$name.turns.jsonl"
  mv "$trace.new" "$trace"
  echo "$name: $(wc -l <"$trace") trace lines"
done
