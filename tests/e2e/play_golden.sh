# A golden recording, played with --play by the real binary, ends on the
# game-over screen that the screenshot tool draws from the same file: the
# game's playback runs the steps the golden traces check.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tools="$(dirname "$E2E_BIN")/tools"
[ -x "$tools/brakmoor-screenshots" ] || fail "no screenshot tool in $tools"
export XDG_DATA_HOME="$E2E_DIR/data"
golden="$E2E_ROOT/tests/golden/lost300.json"  # one game, lost past 300 kills

is_gameover() {
  pixel_is 0 0 "0,0,0" && pixel_is 150 100 "0,0,0" && pixel_is 100 110 "0,0,0" &&
    canvas_colours 4 10 72 8 | grep -x '100,100,100' >/dev/null
}
said_gameover() { grep GAMEOVER "$E2E_DIR/stdout" >/dev/null; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

mkdir "$E2E_DIR/headless"
(cd "$E2E_ROOT" && "$tools/brakmoor-screenshots" "$golden" 0 "$E2E_DIR/headless") || fail "screenshot tool"
steps=$(grep -o '"[UDLRE]*"' "$golden" | wc -l)

# At ten times the pace the game-over screen lasts half a second: the game
# is stopped while the test looks at it.
E2E_SPEED=10 start_game "$E2E_ROOT" --play "$golden"
wait_window
playback_over() { said_gameover || game_ended; }
wait_until $((steps / 300 + 20)) "the end of the playback" playback_over
said_gameover || fail "the playback ended without its game-over screen: $(tail -3 "$E2E_DIR/stderr")"
frozen=0
for try in $(seq 1 50); do
  kill -STOP "$E2E_GAME_PID"
  shot
  is_gameover && { frozen=1; break; }
  kill -CONT "$E2E_GAME_PID"
  game_ended && break
  sleep 0.02
done
[ $frozen = 1 ] || fail "the playback's game-over screen was not seen"
same "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" \
  || fail "the playback's game-over screen differs from the tool's: $(compare -metric AE "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" null: 2>&1) pixels"
kill -CONT "$E2E_GAME_PID"
await_exit 10
expect_eq "$status" 0 "exit status at the end of the playback"
[ ! -e "$XDG_DATA_HOME/brakmoor/replays" ] || fail "the playback recorded itself"
e2e_pass
