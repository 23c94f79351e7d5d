# SPDX-License-Identifier: GPL-3.0-or-later
# The replay folder's files: a game abandoned with Esc is kept under an
# "-abandoned" name; one ended by a signal is kept whole up to its last step
# under a "-cut-short" name; one killed outright leaves no file, temporary or
# not; a folder that cannot be made costs one line on standard error and the
# game goes on.  Files that are not a replay are refused by --play with
# status 2 before any display is opened, numbers too large for the JSON
# library, text after the document and memory running out among them, and
# the refusal quotes the file with no control byte.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tool_beside_game replay brakmoor-replay
export XDG_DATA_HOME="$E2E_DIR/data"
replays="$XDG_DATA_HOME/brakmoor/replays"

# Refusals: with no display at all, so refusing means before any window.
bad="$E2E_DIR/bad"
mkdir -p "$bad"
printf 'not json' >"$bad/garbage.json"
printf '{"games": [{"seed": 1, "steps": []}]}' >"$bad/missing.json"
printf '{"games": [{"seed": 1, "other_count0": 0, "steps": ["U", "X"]}]}' >"$bad/letter.json"
printf '{"games": [{"seed": 1, "other_count0": 0, "steps": []}, {"seed": 2, "other_count0": 0, "steps": []}]}' >"$bad/two.json"
printf '{"games": []}' >"$bad/none.json"
printf '{"replay": []}' >"$bad/fields.json"
printf '{"games":[{"seed":1e400,"other_count0":0,"steps":[]}]}' >"$bad/seed-overflow.json"
printf '{"games":[{"seed":1,"other_count0":-1e400,"steps":[]}]}' >"$bad/clock-overflow.json"
printf '{"games":[{"seed":1,"other_count0":0,"steps":[],"later":1E309}]}' >"$bad/field-overflow.json"
printf '{"games":[{"seed":1,"other_count0":0,"steps":["\\u001b[2J\\u001b]0;title\\u0007"]}]}' >"$bad/escapes.json"
printf '{"games":[{"seed":1,"other_count0":0,"steps":[]}]}\0garbage' >"$bad/nul-after.json"
printf '{"games":[{"seed":1,"other_count0":0,"steps":[]}]} {}' >"$bad/after-end.json"
awk 'BEGIN { printf "{\"games\":[],\"x\":["; for (i = 0; i < 2000000; i++) printf "{},"; printf "{}]}" }' >"$bad/objects.json"
while read -r file message; do
  status=0
  DISPLAY= "$E2E_BIN" --play "$bad/$file" >"$E2E_DIR/out" 2>"$E2E_DIR/err" || status=$?
  expect_eq "$status" 2 "exit status of --play $file"
  grep -qF -- "$message" "$E2E_DIR/err" || fail "--play $file: no '$message' in: $(cat "$E2E_DIR/err")"
  ! tr -d '\n' <"$E2E_DIR/err" | LC_ALL=C grep -q '[[:cntrl:]]' || fail "--play $file: control bytes in: $(cat -v "$E2E_DIR/err")"
done <<'TABLE'
garbage.json not JSON
missing.json missing field "other_count0"
letter.json unknown key letter 'X'
two.json a replay holds one game, not 2
none.json a replay holds one game, not 0
fields.json needs a "games" list
nosuch.json No such file or directory
seed-overflow.json number overflow parsing '1e400'
clock-overflow.json number overflow parsing '-1e400'
field-overflow.json number overflow parsing '1E309'
escapes.json unknown key letter '\u001b' in "\u001b[2J\u001b]0;title\u0007"
nul-after.json the script goes on after its end: a NUL byte at byte 51
after-end.json the script goes on after its end: [json.exception.parse_error.101]
objects.json the script holds more than 4 MiB from the start of one string, number or word to the next, from byte 13
TABLE
status=0
DISPLAY= "$E2E_BIN" --play >/dev/null 2>"$E2E_DIR/err" || status=$?
expect_eq "$status" 2 "exit status of --play without a file"
# A name that would set the terminal's colour is shown escaped.
status=0
DISPLAY= "$E2E_BIN" --play "$bad/"$'\e[31mred.json' >/dev/null 2>"$E2E_DIR/err" || status=$?
expect_eq "$status" 2 "exit status of --play with an escape in the file's name"
expect_eq "$(cat "$E2E_DIR/err")" "brakmoor: cannot read $bad/\\u001b[31mred.json: No such file or directory" \
  "the refusal of a file named with an escape"

# Memory running out while a replay is read, or while its steps are: the
# same refusal, never an abort.  The limits are the address space the game
# needs to get past reading a tiny replay, found by halving, and less room
# beside it than the 30 MB file, or the file and too little for its steps.
if [[ $(ldd "$E2E_BIN") == *libasan* || $(ldd "$E2E_BIN") == *libtsan* ]]; then
  echo "skip: a sanitizer build cannot run under a memory limit"
else
  printf '{"games":[{"seed":1,"other_count0":0,"steps":[]}]}' >"$bad/tiny.json"
  awk 'BEGIN { printf "{\"games\": [{\"seed\": 1, \"other_count0\": 0, \"steps\": [\"\", \"E\""
              for (i = 2; i < 10000000; i++) printf ",\"\""
              printf "]}]}" }' >"$bad/big.json"
  low=0 high=4000000  # KiB
  while [ $((high - low)) -gt 256 ]; do
    mid=$(((low + high) / 2))
    status=0
    (ulimit -v $mid && DISPLAY= exec "$E2E_BIN" --play "$bad/tiny.json") >/dev/null 2>&1 || status=$?
    if [ "$status" = 1 ]; then high=$mid; else low=$mid; fi  # 1: past the reading, no display
  done
  size=$(($(stat -c %s "$bad/big.json") / 1024))
  for room in $((size / 2)) $((size + 1024)); do
    status=0
    (ulimit -v $((high + room)) && DISPLAY= exec "$E2E_BIN" --play "$bad/big.json") >"$E2E_DIR/out" 2>"$E2E_DIR/err" || status=$?
    expect_eq "$status" 2 "exit status of --play in $((high + room)) KiB, the game's $high and $room beside"
    expect_eq "$(cat "$E2E_DIR/err")" "brakmoor: cannot read $bad/big.json: out of memory" "--play in $room KiB beside the game's"
  done
fi

# The one file in the replay folder, whose name must match $1; its steps
# must replay.
only_replay() {
  local names
  names=$(ls -A "$replays")
  [[ $names =~ ^[0-9]{8}-[0-9]{6}-score-[0-9]+-size-[0-9]+-max-[0-9]+$1\.json$ ]] \
    || fail "the replay folder holds '$(echo $names)', not one replay ending in $1.json"
  "$replay" "$replays/$names" >"$E2E_DIR/trace" || fail "the replay tool refused $names"
  rm "$replays/$names"
}

# Starts the game with the arguments given, into a game.
into_game() {
  start_game "$E2E_ROOT" "$@"
  to_title
  start_story
  skip_story
}

# Esc in the game, then on the title screen: the program ends with status 0.
abandon_and_leave() {
  abandon_game
  press_until Escape "the end after Esc on the title" game_ended
  await_exit 5
  expect_eq "$status" 0 "exit status after the title's Esc${1:+ $1}"
}

# Abandoned with Esc, then left from the title screen.
into_game --record
abandon_and_leave
only_replay -abandoned
tail -1 "$E2E_DIR/trace" | grep '"leave":true' >/dev/null || fail "the abandoned replay does not end in Esc"

# Ended by SIGTERM in the middle of a game: kept up to its last step.  The
# player turns twice, each turn seen on screen, and the signal follows the
# second: the replay must hold both turns and end with the player as last
# seen.  At a quarter of the pace a lost tail of even a few steps would hold
# that turn, though the screenshots take their time.
# The player's sprite facing each way: "dir i j colour" for its opaque pixels.
convert "$E2E_ROOT/bmp/tilemap.bmp" -alpha off -crop 28x7+0+70 +repage -depth 8 txt:- |
  awk -F'[,: ]+' '/^#/ { next } { c = toupper(substr($0, index($0, "#") + 1, 6)) }
    c != "FF00FF" { print int($1 / 7), $1 % 7, $2, c }' >"$E2E_DIR/sprites.txt"
[ -s "$E2E_DIR/sprites.txt" ] || fail "no player sprite in the tile sheet"
# "x y dir" for each grid cell of the last screenshot that shows the player
# facing dir, whatever the ground under it; in the w x h cells from x0, y0
# (default: all), leaving out those under the score lines.
players_shown() {
  local x0=${1:-0} y0=${2:-0} w=${3:-22} h=${4:-17}
  convert "$E2E_DIR/shot.png" -alpha off -crop "$((w * 28))x$((h * 28))+$(((x0 * 7 + 3) * 4))+$((y0 * 28))" +repage \
    -sample "$((w * 7))x$((h * 7))" -depth 8 txt:- >"$E2E_DIR/canvas.txt"
  awk -v x0="$x0" -v y0="$y0" -v w="$w" -v h="$h" '
    FNR == 1 { file++ }
    file == 1 { S[$1, $2, $3] = $4; next }
    /^#/ { next }
    { split(substr($0, 1, index($0, ":") - 1), p, ","); C[p[1], p[2]] = toupper(substr($0, index($0, "#") + 1, 6)) }
    END {
      for (cy = 0; cy < h; cy++) for (cx = 0; cx < w; cx++) {
        if (cy + y0 <= 4 && cx + x0 <= 13) continue
        for (d = 0; d < 4; d++) {
          hit = 1
          for (j = 0; j < 7 && hit; j++) for (i = 0; i < 7 && hit; i++)
            if ((d, i, j) in S && C[cx * 7 + i, cy * 7 + j] != S[d, i, j]) hit = 0
          if (hit) print cx + x0, cy + y0, d
        }
      }
    }' "$E2E_DIR/sprites.txt" "$E2E_DIR/canvas.txt"
}
# Whether the screen shows the player once, facing $1, within a cell of
# where it was ($where): "x y dir" in $where.  The few cells are quick to read.
faces() {
  local x y
  read -r x y _ <<<"$where"
  x=$((x > 0 ? x - 1 : 0)) y=$((y > 0 ? y - 1 : 0))
  shot
  local found
  found=$(players_shown $x $y $((x + 3 > 22 ? 22 - x : 3)) $((y + 3 > 17 ? 17 - y : 3)))
  [[ $found =~ ^[0-9]+\ [0-9]+\ $1$ ]] && where=$found
}

E2E_SPEED=0.25
start_game "$E2E_ROOT" --record
to_title
start_story
skip_story
shot
where=$(players_shown)
[[ $where =~ ^[0-9]+\ [0-9]+\ [0-3]$ ]] || fail "the player is not shown once on the field: '$where'"
seen=("$where")
# Down, Left or Right: the player starts below the score lines and stays in view.
keys=(Up Down Left Right)
for d in 1 2 3; do
  [ "$d" != "${where##* }" ] || continue
  press_until "${keys[d]}" "the player turned ${keys[d]} from $where" faces $d
  seen+=("$where")
  [ ${#seen[@]} -lt 3 ] || break
done
kill -TERM "$E2E_GAME_PID"
unset E2E_SPEED
await_exit 5
expect_eq "$status" 143 "exit status after SIGTERM"
only_replay -cut-short
# "step x y dir" at each change of the player's cell or direction.
sed -E 's/.*"step":(-?[0-9]+),.*"player":\[([0-9]+),([0-9]+),([0-3])\].*/\1 \2 \3 \4/' "$E2E_DIR/trace" >"$E2E_DIR/steps"
uniq -f1 "$E2E_DIR/steps" >"$E2E_DIR/moves"
expect_eq "$(cut -d' ' -f2- "$E2E_DIR/moves" | tr '\n' ';')" "${seen[0]};${seen[1]};${seen[2]};" \
  "the player's states in the cut-short replay (the start, then the two turns seen)"
echo "the last turn came $(($(tail -1 "$E2E_DIR/steps" | cut -d' ' -f1) - $(tail -1 "$E2E_DIR/moves" | cut -d' ' -f1))) steps before the end"

# The recording is set in the settings file; SIGKILL leaves nothing behind.
mkdir -p "$E2E_DIR/.config/brakmoor"
printf '[brakmoor]\nrecord = yes\n' >"$E2E_DIR/.config/brakmoor/settings.cfg"
into_game
hold Up
kill -KILL "$E2E_GAME_PID"
await_exit 5
[ -z "$(ls -A "$replays")" ] || fail "a killed game left $(ls -A "$replays")"

# No folder can be made: one line, and the title screen comes back.
: >"$E2E_DIR/blocked"
XDG_DATA_HOME="$E2E_DIR/blocked" into_game
abandon_and_leave "with no replay folder"
expect_eq "$(cat "$E2E_DIR/stderr")" \
  "brakmoor: cannot save the replay in $E2E_DIR/blocked/brakmoor/replays: Not a directory; the game goes on" \
  "standard error with no replay folder"

# --no-record overrides the settings file.
into_game --no-record
abandon_and_leave "with --no-record"
[ -z "$(ls -A "$replays")" ] || fail "--no-record still recorded $(ls -A "$replays")"
e2e_pass
