# SPDX-License-Identifier: GPL-3.0-or-later
# A golden recording, played with --play by the real binary, ends on the
# game-over screen that the screenshot tool draws from the same file: the
# game's playback runs the steps the golden traces check.  While it plays,
# the replay's mark shows in the canvas's top right corner; at 8x, with the
# pace beside the mark, it ends on the same screen.  Steps after the
# game's end (a crafted file) are not played: the same recording with
# hundreds more still ends on that screen, and the game says so.  A game
# left with Esc ends there, with no game-over screen, as the game itself
# goes back to the title.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tool_beside_game screenshots brakmoor-screenshots
export XDG_DATA_HOME="$E2E_DIR/data"
golden="$E2E_ROOT/tests/golden/lost300.json"  # one game, lost past 300 kills

mkdir "$E2E_DIR/headless"
(cd "$E2E_ROOT" && "$screenshots" "$golden" 0 "$E2E_DIR/headless") || fail "screenshot tool"
steps=$(grep -o '"[UDLRE]*"' "$golden" | wc -l)

# The mark: a white triangle on black, in the corner of the game screen.
marked() { pixel_is 152 4 "255,255,255" && pixel_is 155 1 "0,0,0" && is_game; }

# At ten times the pace the game-over screen lasts half a second: the game
# is stopped while the test looks at it.
E2E_SPEED=10 start_game "$E2E_ROOT" --play "$golden"
wait_window
wait_until 10 "the replay's mark on the game screen" on_screen marked
t0=$(now_us)
freeze_on_gameover "$steps"
echo "at 1x the game-over screen came $(since "$t0") s after the mark"
same "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" \
  || fail "the playback's game-over screen differs from the tool's: $(compare -metric AE "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" null: 2>&1) pixels"
kill -CONT "$E2E_GAME_PID"
await_exit 10
expect_eq "$status" 0 "exit status at the end of the playback"
[ ! -e "$XDG_DATA_HOME/brakmoor/replays" ] || fail "the playback recorded itself"

# At 8x (+ three times: the main key with and without Shift, the keypad's)
# the pace stands beside the mark, and the game ends on the same screen.
E2E_SPEED=10 start_game "$E2E_ROOT" --play "$golden"
wait_window
wait_until 10 "the replay's mark on the game screen" on_screen marked
xdotool key equal key plus key KP_Add
paced() { is_game && [ "$(canvas_colours 132 1 16 8 | tr '\n' ' ')" = "0,0,0 255,255,255 " ]; }
t0=$(now_us)
wait_until 10 "the pace beside the replay's mark" on_screen paced
freeze_on_gameover "$steps"
echo "at 8x the game-over screen came $(since "$t0") s after the mark"
same "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" \
  || fail "at 8x the game-over screen differs from the tool's: $(compare -metric AE "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" null: 2>&1) pixels"
kill -CONT "$E2E_GAME_PID"
await_exit 10
expect_eq "$status" 0 "exit status at the end of the playback at 8x"

# 600 more steps, arrows and fresh Esc presses, after the step that lost it.
sed "s/]}]}\$/$(printf ',"L","E","","U",""%.0s' $(seq 120))]}]}/" "$golden" >"$E2E_DIR/longer.json"
E2E_SPEED=10 start_game "$E2E_ROOT" --play "$E2E_DIR/longer.json"
wait_window
freeze_on_gameover "$steps"
same "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" \
  || fail "with steps after the loss, the game-over screen differs from the tool's: $(compare -metric AE "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" null: 2>&1) pixels"
kill -CONT "$E2E_GAME_PID"
await_exit 10
expect_eq "$status" 0 "exit status at the end of the longer playback"
expect_eq "$(cat "$E2E_DIR/stderr")" \
  "brakmoor: $E2E_DIR/longer.json: the game is lost at step $((steps - 1)); the 600 steps after it are not played" \
  "standard error of the longer playback"

# Left with Esc at step 112, three steps before the file's end.
E2E_SPEED=10 start_game "$E2E_ROOT" --play "$E2E_ROOT/tests/golden/esc.json"
await_exit 20
expect_eq "$status" 0 "exit status at the end of the abandoned game's playback"
! said_gameover || fail "the abandoned game's playback showed a game-over screen"
expect_eq "$(cat "$E2E_DIR/stderr")" \
  "brakmoor: $E2E_ROOT/tests/golden/esc.json: the game is left with Esc at step 112; the 3 steps after it are not played" \
  "standard error of the abandoned game's playback"
e2e_pass
