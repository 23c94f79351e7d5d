# The replay folder's files: a game abandoned with Esc is kept under an
# "-abandoned" name; one ended by a signal is kept whole up to its last step
# under a "-cut-short" name; one killed outright leaves no file, temporary or
# not; a folder that cannot be made costs one line on standard error and the
# game goes on.  Files that are not a replay are refused by --play with
# status 2 before any display is opened.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
replay="$(dirname "$E2E_BIN")/tools/brakmoor-replay"
[ -x "$replay" ] || fail "no replay tool beside the game at $replay"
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
while read -r file message; do
  status=0
  DISPLAY= "$E2E_BIN" --play "$bad/$file" >"$E2E_DIR/out" 2>"$E2E_DIR/err" || status=$?
  expect_eq "$status" 2 "exit status of --play $file"
  grep -qF -- "$message" "$E2E_DIR/err" || fail "--play $file: no '$message' in: $(cat "$E2E_DIR/err")"
done <<'TABLE'
garbage.json not JSON
missing.json missing field "other_count0"
letter.json unknown key letter 'X'
two.json a replay holds one game, not 2
none.json a replay holds one game, not 0
fields.json needs a "games" list
nosuch.json No such file or directory
TABLE
status=0
DISPLAY= "$E2E_BIN" --play >/dev/null 2>"$E2E_DIR/err" || status=$?
expect_eq "$status" 2 "exit status of --play without a file"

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
tail -1 "$E2E_DIR/trace" | grep -q '"leave":true' || fail "the abandoned replay does not end in Esc"

# Ended by SIGTERM in the middle of a game: kept up to its last step.
into_game --record
hold Up
hold Right
kill -TERM "$E2E_GAME_PID"
await_exit 5
expect_eq "$status" 143 "exit status after SIGTERM"
only_replay -cut-short
[ "$(wc -l <"$E2E_DIR/trace")" -gt 30 ] || fail "the cut-short replay holds only $(wc -l <"$E2E_DIR/trace") states"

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
