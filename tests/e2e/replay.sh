# SPDX-License-Identifier: GPL-3.0-or-later
# Recording is exact: a game played with real key events and --record until
# it is lost is kept in the replay folder under a name with its score; the
# replay tool's last line shows the score, size and maximum of the game-over
# screen, whose pixels the headless drawing of the recorded game matches;
# --play shows the game again and ends on the identical game-over screen.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tool_beside_game replay brakmoor-replay
tool_beside_game screenshots brakmoor-screenshots
export XDG_DATA_HOME="$E2E_DIR/data"
replays="$XDG_DATA_HOME/brakmoor/replays"


# A recorded game: through the story into play, then arrows until it is lost.
# The game's clock starts at a fixed second and runs ten times as fast: the
# seed is one of the few seconds after it, and at an arrow every quarter
# second of the test (75 game steps) such games were lost in simulation
# within 900 game seconds, 90 s of the test's, all but 3 of 1,250,
# whose random walk found a board it never loses on.  Such a game is
# abandoned, said on standard error, and another is played from another
# second, at most three in all; a game that cannot be lost fails.
RANDOM=7
arrows=(Up Down Left Right)
for try in 1 2 3; do
  E2E_SPEED=10 E2E_CLOCK_START="@2026-03-0$try 12:00:00" start_game "$E2E_ROOT" --record
  to_title
  start_story
  skip_story
  deadline=$((SECONDS + 90))
  until said_gameover || [ $SECONDS -gt $deadline ]; do
    hold "${arrows[RANDOM % 4]}" 0.1
  done
  said_gameover && break
  [ $try -lt 3 ] || fail "three games were not lost within 90 s each"
  echo "retry: game $try was not lost within 90 s (900 game seconds); abandoning it for another" >&2
  abandon_game
  leave_title "an abandoned game"
  rm -f "$replays"/*-abandoned.json
done
wait_until 10 "the game-over screen after GAMEOVER" on_screen is_gameover
cp "$E2E_DIR/shot.png" "$E2E_DIR/over-played.png"
sleep 0.2  # past the screen's first game second, which throws keys away; press_until presses again if not
press_until x "the title screen after the game over" on_screen is_title
press_until Escape "the end after Esc on the title" game_ended
await_exit 10
expect_eq "$status" 0 "exit status after the title's Esc"

# One whole replay, named with the game's end, and no temporary file.
ls -A "$replays" >"$E2E_DIR/listing"
expect_eq "$(wc -l <"$E2E_DIR/listing")" 1 "files in the replay folder ($(tr '\n' ' ' <"$E2E_DIR/listing"))"
name=$(cat "$E2E_DIR/listing")
[[ $name =~ ^[0-9]{8}-[0-9]{6}-score-([0-9]+)-size-([0-9]+)-max-([0-9]+)\.json$ ]] || fail "replay name $name"
named="${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]}"
recording="$replays/$name"

"$replay" "$recording" >"$E2E_DIR/trace" || fail "the replay tool refused the recording"
last=$(tail -1 "$E2E_DIR/trace" | sed -E 's/.*"kills":([0-9]+),"empire":([0-9]+),"maxempire":([0-9]+),"dead":(true|false).*/\1 \2 \3 \4/')
expect_eq "$last" "$named true" "score, size, maximum and loss on the replay's last line"
steps=$(grep -o '"[UDLRE]*"' "$recording" | wc -l)
echo "recorded game: $steps steps, score $named"

# The game-over screen the player saw is the recorded game's, drawn headless.
mkdir "$E2E_DIR/headless"
(cd "$E2E_ROOT" && "$screenshots" "$recording" 0 "$E2E_DIR/headless") || fail "screenshot tool"
same "$E2E_DIR/over-played.png" "$E2E_DIR/headless/gameover.bmp" \
  || fail "the played game-over screen differs from the recording's: $(compare -metric AE "$E2E_DIR/over-played.png" "$E2E_DIR/headless/gameover.bmp" null: 2>&1) pixels"

# Played back at ten times the pace, the same game ends on the same
# game-over screen, then exits.  That screen then lasts half a second: the
# game is stopped while the test looks at it.
E2E_SPEED=10 start_game "$E2E_ROOT" --play "$recording"
wait_window
freeze_on_gameover "$steps"
same "$E2E_DIR/shot.png" "$E2E_DIR/over-played.png" || fail "the playback's game-over screen differs from the played one"
kill -CONT "$E2E_GAME_PID"
await_exit 10
expect_eq "$status" 0 "exit status at the end of the playback"
[ -z "$(ls -A "$replays" | grep -vxF "$name")" ] || fail "the playback recorded itself"

# Esc leaves a playback at once, while it shows the game: at the real pace
# the playback lasts the recorded game's time.  The file alone, as a file
# manager gives it, is played as with --play.
start_game "$E2E_ROOT" "$recording"
wait_game 20 "of the playback"
press_until Escape "the end of the playback on Esc" game_ended
await_exit 1
expect_eq "$status" 0 "exit status after Esc in a playback"
! said_gameover || fail "Esc in a playback still showed the game-over screen"
e2e_pass
