#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The replay tool and the bot refuse what they cannot trust, with a message
# naming the fault and a non-zero status: bad scripts and trace lines, out-of-
# range numbers, numbers too large for the JSON library, bad bot options,
# lost output (a full device, a closed standard output, a --script path that
# cannot be written, found before any game is played) and memory running
# out.  A refused replay writes no trace; a doctored trace is refused naming
# the first differing step and field.  A message quotes the file with no
# control byte and cut short.  A script's steps after its game has ended are
# not played, and the tool says so; a big script replays in a few times its
# size of memory, and a big hostile one is refused in one pass and as little.
#   bash tests/golden/refusals.sh BRAKMOOR-REPLAY BRAKMOOR-BOT
set -uo pipefail
replay=$1
bot=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# refused NAME STATUS EXPECTED-MESSAGE-FRAGMENT COMMAND...
refused() {
  local name=$1 want_status=$2 want=$3
  shift 3
  "$@" >"$dir/out" 2>"$dir/err"
  local status=$?
  local err
  err=$(cat "$dir/err")
  if [ $status -ne "$want_status" ] || ! grep -qF -- "$want" "$dir/err" ||
     grep -q 'Sanitizer\|runtime error\|terminate called' "$dir/err"; then
    echo "FAIL $name: status $status, wanted $want_status and a message with: $want"
    echo "  stderr: ${err:0:500}"
    failures=$((failures + 1))
  elif tr -d '\n' <"$dir/err" | LC_ALL=C grep -q '[[:cntrl:]]' || [ "$(wc -c <"$dir/err")" -gt 4096 ]; then
    echo "FAIL $name: the message holds control bytes or runs to $(wc -c <"$dir/err") bytes"
    echo "  stderr: $(head -c 500 "$dir/err" | cat -v)"
    failures=$((failures + 1))
  elif [ -s "$dir/out" ]; then
    echo "FAIL $name: a refusal still wrote to standard output"
    failures=$((failures + 1))
  else
    echo "ok   $name: ${err%%$'\n'*}"
  fi
}
to_full() { "$@" >/dev/full; }
stdout_closed() { "$@" >&-; }
quiet() { "$@" >/dev/null; }
memory_limited() { (ulimit -v "$1" && shift && exec "$@"); }
# A minute of CPU time and $1 KiB of address space (or "unlimited").
limited() { (ulimit -t 60 -v "$1" && shift && exec "$@"); }

# Bad scripts: name | script text | what the message must say
while IFS='|' read -r name text want; do
  [ -n "$name" ] || continue
  printf '%s' "$text" >"$dir/$name.json"
  refused "$name" 1 "$want" "$replay" "$dir/$name.json"
done <<'EOF'
not-json|{"games": [{"seed": 1,|the script is not JSON
empty-file||the script is not JSON
nested-too-deep|{"games": [[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]}|the script is nested deeper than 16 levels
not-an-object|[1, 2]|needs a "games" list
no-games|{"game": []}|needs a "games" list
games-not-list|{"games": {"seed": 1}}|needs a "games" list
unknown-script-field|{"games": [], "seeds": []}|the script has an unknown field "seeds"
game-not-object|{"games": [7]}|game 0: a game must be an object, not 7
repeated-field|{"games": [{"seed": 1, "seed": 2, "other_count0": 0, "steps": []}]}|the script repeats the field "seed" in one object
unknown-game-field|{"games": [{"seed": 1, "sede": 2, "other_count0": 0, "steps": []}]}|game 0: unknown field "sede"
unknown-letter|{"games": [{"seed": 1, "other_count0": 0, "steps": ["", "U", "UX"]}]}|game 0, step 2: unknown key letter 'X'
lower-case-letter|{"games": [{"seed": 1, "other_count0": 0, "steps": ["u"]}]}|unknown key letter 'u'
missing-seed|{"games": [{"other_count0": 0, "steps": []}]}|game 0: missing field "seed"
missing-clock|{"games": [{"seed": 1, "steps": []}]}|game 0: missing field "other_count0"
missing-steps-second-game|{"games": [{"seed": 1, "other_count0": 0, "steps": []}, {"seed": 2, "other_count0": 0}]}|game 1: missing field "steps"
negative-seed|{"games": [{"seed": -1, "other_count0": 0, "steps": []}]}|"seed" must be a whole number from 0 to 4294967295, not -1
seed-past-32-bits|{"games": [{"seed": 4294967296, "other_count0": 0, "steps": []}]}|"seed" must be a whole number from 0 to 4294967295, not 4294967296
seed-largest-64-bit|{"games": [{"seed": 18446744073709551615, "other_count0": 0, "steps": []}]}|not 18446744073709551615
seed-fraction|{"games": [{"seed": 1.5, "other_count0": 0, "steps": []}]}|"seed" must be a whole number from 0 to 4294967295, not 1.5
clock-past-32-bits|{"games": [{"seed": 1, "other_count0": 4294967396, "steps": []}]}|"other_count0" must be a whole number from 0 to 2147483646, not 4294967396
clock-wraps-at-first-step|{"games": [{"seed": 1, "other_count0": 2147483647, "steps": []}]}|not 2147483647
negative-clock|{"games": [{"seed": 1, "other_count0": -1, "steps": []}]}|"other_count0" must be a whole number from 0 to 2147483646, not -1
step-not-string|{"games": [{"seed": 1, "other_count0": 0, "steps": ["", 7]}]}|game 0, step 1: not a string
steps-not-list|{"games": [{"seed": 1, "other_count0": 0, "steps": "UD"}]}|"steps" must be a list of strings
seed-overflows|{"games": [{"seed": 1e400, "other_count0": 0, "steps": []}]}|the script holds a number out of range: [json.exception.out_of_range.406] number overflow parsing '1e400'
clock-overflows-below|{"games": [{"seed": 1, "other_count0": -1e400, "steps": []}]}|number overflow parsing '-1e400'
unknown-field-overflows|{"games": [{"seed": 1, "other_count0": 0, "steps": [], "later": 1E309}]}|number overflow parsing '1E309'
step-overflows|{"games": [{"seed": 1, "other_count0": 0, "steps": ["", 1e400]}]}|number overflow parsing '1e400'
escape-bytes-in-step|{"games": [{"seed": 1, "other_count0": 0, "steps": ["\u001b[2J\u001b]0;title\u0007"]}]}|game 0, step 0: unknown key letter '\u001b' in "\u001b[2J\u001b]0;title\u0007"
escape-bytes-in-field|{"games": [{"seed": 1, "other_count0": 0, "steps": [], "\u001b]0;x\u0007": 1}]}|unknown field "\u001b]0;x\u0007"
garbage-after-the-end|{"games": [{"seed": 1, "other_count0": 0, "steps": []}]} x|the script goes on after its end: [json.exception.parse_error.101] parse error at line 1, column 58
script-after-the-end|{"games": []}{"games": []}|the script goes on after its end
fault-of-json-after-one-of-shape|{"games": [{"seed": 1}], "x": [{"y": 1}, -1e400]}|number overflow parsing '-1e400'
EOF
printf '{"games": [{"seed": 1, "other_count0": 0, "steps": ["\xff"]}]}' >"$dir/not-utf-8.json"
refused not-utf-8 1 "ill-formed UTF-8 byte; last read: '\"\\xff'" "$replay" "$dir/not-utf-8.json"
# A NUL byte, which the JSON library takes for the end of the text: name | text (printf's escapes) | message
while IFS='|' read -r name text want; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2059
  printf "$text" >"$dir/$name.json"
  refused "$name" 1 "$want" "$replay" "$dir/$name.json"
done <<'EOF'
nul-and-garbage-after-the-end|{"games": [{"seed": 1, "other_count0": 0, "steps": []}]}\0garbage|the script goes on after its end: a NUL byte at byte 57
nul-after-the-end|{"games": [{"seed": 1, "other_count0": 0, "steps": []}]}\0|the script goes on after its end: a NUL byte at byte 57
nul-between-fields|{"games": [{"seed": 1,\0 "other_count0": 0, "steps": []}]}|the script is not JSON: a NUL byte at byte 23
EOF

# -0 is the number 0 written another way: the same game as seed 0.
printf '{"games": [{"seed": -0, "other_count0": -0, "steps": ["", "U"]}]}' >"$dir/minus-zero.json"
printf '{"games": [{"seed": 0, "other_count0": 0, "steps": ["", "U"]}]}' >"$dir/zero.json"
if ! "$replay" "$dir/minus-zero.json" >"$dir/out" 2>"$dir/err" || ! "$replay" "$dir/zero.json" | cmp -s - "$dir/out"; then
  echo "FAIL minus-zero: $(head -c 300 "$dir/err")"
  failures=$((failures + 1))
else
  echo "ok   minus-zero: a seed and clock of -0 replay as 0"
fi

# Megabytes of one string or number are quoted cut short:
# name | text before | repeated character | text after | message
while IFS='|' read -r name before repeated after want; do
  [ -n "$name" ] || continue
  { printf '%s' "$before"; head -c 1048576 /dev/zero | tr '\0' "$repeated"; printf '%s' "$after"; } >"$dir/$name.json"
  refused "$name" 1 "$want" "$replay" "$dir/$name.json"
done <<'EOF'
megabyte-step|{"games": [{"seed": 1, "other_count0": 0, "steps": ["|Q|"]}]}|unknown key letter 'Q' in "QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ..."
megabyte-unclosed-string|{"games": [{"seed": 1, "other_count0": 0, "steps": ["|Q||missing closing quote; last read: '"QQQQQ
megabyte-number|{"games": [{"seed": 1|0|e400}]}|number overflow parsing '10000000000
EOF

refused missing-script 1 "cannot read $dir/no-such-script.json: No such file or directory" "$replay" "$dir/no-such-script.json"
refused script-directory 1 "tests/golden is a directory, not a file" "$replay" tests/golden

# Doctored traces of a recorded game: the check names the first difference.
script=tests/golden/esc.json
trace=tests/golden/esc.steps.jsonl
sed '10s/"kills":0,/"kills":3,/' "$trace" >"$dir/kills.jsonl"
refused changed-kills 1 "game 0 step 8: field 'kills': expected 3, got 0" "$replay" --check "$dir/kills.jsonl" "$script"
sed '40s/"dead":false/"dead":true/' "$trace" >"$dir/dead.jsonl"
refused changed-dead 1 "game 0 step 38: field 'dead': expected true, got false" "$replay" --check "$dir/dead.jsonl" "$script"
sed '30s/"tiles":\[\[11,/"tiles":[[4,/' "$trace" >"$dir/tile.jsonl"
refused changed-tile 1 "game 0 step 28: field 'tiles'[0][0]: expected 4, got 11" "$replay" --check "$dir/tile.jsonl" "$script"
head -n 20 "$trace" >"$dir/short.jsonl"
refused short-trace 1 "the recorded trace ends at line 20" "$replay" --check "$dir/short.jsonl" "$script"
{ cat "$trace"; tail -n 1 "$trace"; } >"$dir/long.jsonl"
refused long-trace 1 "the recorded trace goes on after the last step" "$replay" --past-end --check "$dir/long.jsonl" "$script"
refused trace-directory 1 "tests/golden is a directory, not a file" "$replay" --check tests/golden "$script"

# Trace lines of shapes a trace never has, as line 3: name | line | message
while IFS='|' read -r name line want; do
  [ -n "$name" ] || continue
  { head -n 2 "$trace"; printf '%s\n' "$line"; } >"$dir/$name.jsonl"
  refused "$name" 1 "$dir/$name.jsonl:3: game 0 step 1: $want" "$replay" --check "$dir/$name.jsonl" "$script"
done <<'EOF'
trace-line-array|[1, 2]|the recorded line is a JSON array, not an object
trace-line-number|7|the recorded line is a JSON number, not an object
trace-line-string|"kills"|the recorded line is a JSON string, not an object
trace-line-true|true|the recorded line is a JSON boolean, not an object
trace-line-not-json|{"game": 0,|the recorded line is not JSON
trace-line-overflows|{"game": 0, "kills": 1e400}|the recorded line holds a number out of range
EOF
{ head -c 100000 /dev/zero | tr '\0' '['; head -c 100000 /dev/zero | tr '\0' ']'; echo; } >"$dir/deep.jsonl"
refused trace-line-nested-100000-deep 1 "deep.jsonl:1: game 0 step -1: the recorded line is nested deeper than 16 levels" \
  "$replay" --check "$dir/deep.jsonl" "$script"

# Lost output: the tools end with a message and status 1, never 0.
refused trace-to-full-device 1 "cannot write the trace to standard output: No space left on device" to_full "$replay" "$script"
refused trace-to-closed-stdout 1 "standard output is closed" stdout_closed "$replay" "$script"
refused bot-to-full-device 1 "cannot write standard output: No space left on device" to_full "$bot" --max-turns 2
refused bot-to-closed-stdout 1 "standard output is closed" stdout_closed "$bot" --max-turns 2
refused bot-script-to-full-device 1 "cannot write /dev/full: No space left on device" quiet "$bot" --max-turns 2 --script /dev/full
refused bot-script-directory 1 "cannot write $dir: it is a directory" quiet "$bot" --max-turns 2 --script "$dir"
# Before any game: nothing on standard output, not even the bot's line per game.
refused bot-script-missing-directory 1 "cannot write $dir/none/s.json: No such file or directory" \
  "$bot" --max-turns 2 --script "$dir/none/s.json"

# Bad bot options print the usage after naming the value: name | options | message
while IFS='|' read -r name options want; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  refused "bot-$name" 2 "$want" "$bot" $options
done <<'EOF'
seed-past-32-bits|--seed 4294967296|--seed 4294967296: not a whole number from 0 to 4294967295
last-seed-past-32-bits|--seed 4294967295 --games 2|the last game's seed would pass 4294967295
clock-past-int|--other-count0 2147483648|--other-count0 2147483648: not a whole number from 0 to 2147483646
negative-games|--games -3|--games -3: not a whole number
not-a-number|--max-turns 12x|--max-turns 12x: not a whole number
unknown-option|--frob|unknown option --frob
missing-value|--tail|--tail needs a value
EOF

# A script's steps after its game has ended are not played: murder.json, lost
# at its last step, with 300 steps more (arrows and fresh Esc presses) ends on
# the same state, and the tool says so; --past-end plays them.
sed "s/]}]}\$/$(printf ',"U","E",""%.0s' $(seq 100))]}]}/" tests/golden/murder.json >"$dir/after-death.json"
"$replay" --every-turn "$dir/after-death.json" >"$dir/out" 2>"$dir/err"
status=$?
said="brakmoor-replay: $dir/after-death.json: game 0: the game is lost at step 620; the 300 steps after it are not played"
if [ $status -ne 0 ] || [ "$(cat "$dir/err")" != "$said" ] ||
   ! cmp -s <(tail -n 1 "$dir/out") <(tail -n 1 tests/golden/murder.turns.jsonl); then
  echo "FAIL steps-after-death: status $status, stderr '$(head -c 300 "$dir/err")', last line: $(tail -n 1 "$dir/out" | cut -c 1-150)"
  failures=$((failures + 1))
elif [ "$("$replay" --every-turn --past-end "$dir/after-death.json" | wc -l)" -le "$(wc -l <"$dir/out")" ]; then
  echo "FAIL steps-after-death: --past-end did not play the steps after the end"
  failures=$((failures + 1))
else
  echo "ok   steps-after-death: $(cat "$dir/err")"
fi

# Memory: 10 million steps (30 MB) replay within 4 times their file, or run
# out under a limit below what they need, which is reported.  The game in it
# is left with Esc at its second step.  A sanitizer's reserved address space
# cannot live under a limit, so that build skips both.
libs=$(ldd "$replay")
if [[ $libs == *libasan* || $libs == *libtsan* ]]; then
  echo "skip out-of-memory, big-script-memory: a sanitizer build cannot run under a memory limit"
else
  awk 'BEGIN { printf "{\"games\": [{\"seed\": 1, \"other_count0\": 0, \"steps\": [\"\", \"E\""
              for (i = 2; i < 10000000; i++) printf ",\"\""
              printf "]}]}" }' >"$dir/big.json"
  refused out-of-memory 1 "brakmoor-replay: out of memory" memory_limited 40000 "$replay" "$dir/big.json"
  limit=$((4 * $(stat -c %s "$dir/big.json") / 1024))
  memory_limited "$limit" "$replay" "$dir/big.json" >"$dir/out" 2>"$dir/err"
  status=$?
  if [ $status -ne 0 ] || ! grep -qF "left with Esc at step 1; the 9999998 steps after it are not played" "$dir/err"; then
    echo "FAIL big-script-memory: status $status under $limit KiB: $(head -c 300 "$dir/err")"
    failures=$((failures + 1))
  else
    echo "ok   big-script-memory: $(stat -c %s "$dir/big.json") bytes replayed in $limit KiB of address space"
  fi
fi

# Hostile scripts of 24 MiB, each refused in one pass within 4 times its
# size: under a minute of CPU time, far above a pass (a parse slowed by the
# square of the objects in a list was still at it after the minute), and,
# but on a sanitizer build, four times the file of address space (a parse
# that held the document took 17 to 25 times the file).
# name | start | repeated | end | message
if [[ $libs == *libasan* || $libs == *libtsan* ]]; then
  echo "note hostile scripts: a sanitizer build runs them under the CPU limit alone"
fi
size=$((24 << 20))
while IFS='|' read -r name before repeated after want; do
  [ -n "$name" ] || continue
  room=$((size - ${#before} - ${#after}))
  { printf '%s' "$before"; yes "$repeated" | tr -d '\n' | head -c $((room / ${#repeated} * ${#repeated})); printf '%s' "$after"; } \
    >"$dir/$name.json"
  if [[ $libs == *libasan* || $libs == *libtsan* ]]; then
    limit=unlimited
  else
    limit=$((4 * $(stat -c %s "$dir/$name.json") / 1024))
  fi
  refused "$name" 1 "$want" limited "$limit" "$replay" "$dir/$name.json"
  rm -f "$dir/$name.json"
done <<'EOF'
objects-in-an-unknown-field|{"games": [], "x": [|{"a": 1}, |{}]}|the script has an unknown field "x"
games-of-one-field|{"games": [|{"seed": 1}, |{}]}|game 0: missing field "other_count0"
good-games-then-a-bad-one|{"games": [|{"seed": 1, "other_count0": 0, "steps": []}, |{"seed": -1, "other_count0": 0, "steps": []}]}|"seed" must be a whole number from 0 to 4294967295, not -1
empty-games|{"games": [|{}, |{}]}|the script holds more than 4 MiB from the start of one string, number or word to the next, from byte 2
strings-in-an-unknown-field|{"games": [], "x": [|"QQQQQQQQQQQQ", |""]}|the script has an unknown field "x"
zeros-in-an-unknown-field|{"games": [], "x": [|0, |0]}|the script has an unknown field "x"
lists-in-an-unknown-field|{"games": [], "x": [|[], |[]]}|the script holds more than 4 MiB from the start of one string, number or word to the next, from byte 15
one-string-in-an-unknown-field|{"games": [], "x": "|Q|"}|the script holds more than 4 MiB from the start of one string, number or word to the next, from byte 20
strings-at-the-top|[|"QQQQQQQQQQQQ", |""]|the script needs a "games" list
zeros-at-the-top|[|0, |0]|the script needs a "games" list
objects-at-the-top|[|{"a": 1}, |{}]|the script needs a "games" list
EOF

if [ $failures -ne 0 ]; then
  echo "$failures refusal case(s) failed"
  exit 1
fi
echo "all refusal cases passed"
