#!/usr/bin/env bash
# The replay tool refuses what it cannot trust: bad scripts, with a message
# naming the fault, status 1 and no trace; and, when checking, a trace that
# differs from the replay, naming the first differing step and field.
#   bash tests/golden/refusals.sh BRAKMOOR-REPLAY
set -uo pipefail
replay=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# expect_refusal NAME EXPECTED-MESSAGE-FRAGMENT [TOOL ARGUMENTS...]
expect_refusal() {
  local name=$1 want=$2
  shift 2
  "$replay" "$@" >"$dir/out" 2>"$dir/err"
  local status=$?
  local err
  err=$(cat "$dir/err")
  if [ $status -ne 1 ] || ! grep -qF -- "$want" "$dir/err" || grep -q 'Sanitizer\|runtime error' "$dir/err"; then
    echo "FAIL $name: status $status, wanted 1 and a message with: $want"
    echo "  stderr: $err"
    failures=$((failures + 1))
  elif [ -s "$dir/out" ]; then
    echo "FAIL $name: a refusal still wrote a trace"
    failures=$((failures + 1))
  else
    echo "ok   $name: $err"
  fi
}

# Bad scripts: name | script text | what the message must say
while IFS='|' read -r name text want; do
  [ -n "$name" ] || continue
  printf '%s' "$text" >"$dir/$name.json"
  expect_refusal "$name" "$want" "$dir/$name.json"
done <<'EOF'
not-json|{"games": [{"seed": 1,|the script is not JSON
empty-file||the script is not JSON
no-games|{"game": []}|needs a "games" list
games-not-list|{"games": {"seed": 1}}|needs a "games" list
unknown-letter|{"games": [{"seed": 1, "other_count0": 0, "steps": ["", "U", "UX"]}]}|game 0, step 2: unknown key letter 'X'
lower-case-letter|{"games": [{"seed": 1, "other_count0": 0, "steps": ["u"]}]}|unknown key letter 'u'
missing-seed|{"games": [{"other_count0": 0, "steps": []}]}|game 0: missing field "seed"
missing-clock|{"games": [{"seed": 1, "steps": []}]}|game 0: missing field "other_count0"
missing-steps-second-game|{"games": [{"seed": 1, "other_count0": 0, "steps": []}, {"seed": 2, "other_count0": 0}]}|game 1: missing field "steps"
negative-seed|{"games": [{"seed": -1, "other_count0": 0, "steps": []}]}|"seed" must be a non-negative integer
step-not-string|{"games": [{"seed": 1, "other_count0": 0, "steps": ["", 7]}]}|game 0, step 1: not a string
steps-not-list|{"games": [{"seed": 1, "other_count0": 0, "steps": "UD"}]}|"steps" must be a list of strings
EOF

expect_refusal missing-script "cannot read" "$dir/no-such-script.json"

# Doctored traces of a recorded game: the check names the first difference.
script=tests/golden/esc.json
trace=tests/golden/esc.steps.jsonl
sed '10s/"kills":0,/"kills":3,/' "$trace" >"$dir/kills.jsonl"
expect_refusal changed-kills "game 0 step 8: field 'kills': expected 3, got 0" --check "$dir/kills.jsonl" "$script"
sed '40s/"dead":false/"dead":true/' "$trace" >"$dir/dead.jsonl"
expect_refusal changed-dead "game 0 step 38: field 'dead': expected true, got false" --check "$dir/dead.jsonl" "$script"
sed '30s/"tiles":\[\[11,/"tiles":[[4,/' "$trace" >"$dir/tile.jsonl"
expect_refusal changed-tile "game 0 step 28: field 'tiles'[0][0]: expected 4, got 11" --check "$dir/tile.jsonl" "$script"
head -n 20 "$trace" >"$dir/short.jsonl"
expect_refusal short-trace "the recorded trace ends at line 20" --check "$dir/short.jsonl" "$script"
{ cat "$trace"; tail -n 1 "$trace"; } >"$dir/long.jsonl"
expect_refusal long-trace "the recorded trace goes on after the last step" --check "$dir/long.jsonl" "$script"

if [ $failures -ne 0 ]; then
  echo "$failures refusal case(s) failed"
  exit 1
fi
echo "all refusal cases passed"
