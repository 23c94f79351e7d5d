# A golden recording, played with --play by the real binary, ends on the
# game-over screen that the screenshot tool draws from the same file: the
# game's playback runs the steps the golden traces check.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tools="$(dirname "$E2E_BIN")/tools"
[ -x "$tools/brakmoor-screenshots" ] || fail "no screenshot tool in $tools"
export XDG_DATA_HOME="$E2E_DIR/data"
golden="$E2E_ROOT/tests/golden/lost300.json"  # one game, lost past 300 kills

mkdir "$E2E_DIR/headless"
(cd "$E2E_ROOT" && "$tools/brakmoor-screenshots" "$golden" 0 "$E2E_DIR/headless") || fail "screenshot tool"
steps=$(grep -o '"[UDLRE]*"' "$golden" | wc -l)

# At ten times the pace the game-over screen lasts half a second: the game
# is stopped while the test looks at it.
E2E_SPEED=10 start_game "$E2E_ROOT" --play "$golden"
wait_window
freeze_on_gameover "$steps"
same "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" \
  || fail "the playback's game-over screen differs from the tool's: $(compare -metric AE "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" null: 2>&1) pixels"
kill -CONT "$E2E_GAME_PID"
await_exit 10
expect_eq "$status" 0 "exit status at the end of the playback"
[ ! -e "$XDG_DATA_HOME/brakmoor/replays" ] || fail "the playback recorded itself"
e2e_pass
