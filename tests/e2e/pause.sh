# SPDX-License-Identifier: GPL-3.0-or-later
# Pause on the real binary, in a recorded game with the game's clock four
# times as fast: P on the title shows nothing; P in a game shows the sign and
# the picture holds still for 5 s of the game's clock, its music silent in
# the capture; Pause resumes it, the game answers its keys and the music
# plays again; paused once more and cut short by a signal, the recording ends
# on the very picture shown under the sign, drawn headless from its last
# step: no step ran while paused, and the pause before left none either.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tool_beside_game screenshots brakmoor-screenshots
export XDG_DATA_HOME="$E2E_DIR/data"
replays="$XDG_DATA_HOME/brakmoor/replays"
speed=4

screen_picture() { shot; cp "$E2E_DIR/shot.png" "$1"; }
# Screenshots for 5 s of the game's clock, each the same as $1.
holds_still() {
  local t0 looks=0
  t0=$(now_us)
  while [ $looks -lt 3 ] || within "$(awk -v x=$speed 'BEGIN { print 5 / x }')" "$t0"; do
    shot
    same "$1" "$E2E_DIR/shot.png" ||
      fail "$2: the picture changed while paused ($(compare -metric AE "$1" "$E2E_DIR/shot.png" null: 2>&1) pixels)"
    looks=$((looks + 1))
  done
  echo "$2: $looks looks in 5 s of the game's clock, all the same"
}
captured() { stat -c %s "$E2E_DIR/audio.wav" 2>/dev/null || echo 0; }
# A second of the capture (44100 Hz stereo, 16 bits), and a margin for what
# the player and the device had taken before the music paused or resumed.
second=176400 margin=176400

E2E_SPEED=$speed E2E_CLOCK_START="@2026-03-01 12:00:00" start_game "$E2E_ROOT" --record
to_title
# P, then Down: Down is answered, and P left no sign.
xdotool keydown p sleep 0.2 keyup p
press_until Down "Exit highlighted after P on the title" on_screen title_selected_is 1
sign_shown && fail "P on the title showed the pause sign"
press_until Up "Start highlighted again" on_screen title_selected_is 0
start_story
skip_story
game_answers "the game before the pause" screen_picture

press_until p "the pause sign after P in a game" on_screen sign_shown
cp "$E2E_DIR/shot.png" "$E2E_DIR/paused.png"
paused_at=$(captured)
holds_still "$E2E_DIR/paused.png" "the first pause"
wait_sound $((paused_at + margin + second)) "the capture while paused"
press_until Pause "the game resumed by Pause" on_screen no_sign
resumed_at=$(captured)
game_answers "the game after the pause" screen_picture
wait_sound $((resumed_at + margin + second)) "the capture after the pause"

press_until p "the pause sign again" on_screen sign_shown
cp "$E2E_DIR/shot.png" "$E2E_DIR/paused2.png"
read -r signx signy < <(sign_place)
holds_still "$E2E_DIR/paused2.png" "the second pause"
kill -TERM "$E2E_GAME_PID"
await_exit 10
expect_eq "$status" 143 "exit status after SIGTERM"

# The recording, cut short while paused, drawn at its last step.
recording=$(ls "$replays"/*-cut-short.json 2>/dev/null | sed -n 1p)
[ -n "$recording" ] || fail "no cut-short recording in $replays: $(ls -A "$replays" 2>&1)"
steps=$(grep -o '"[UDLRE]*"' "$recording" | wc -l)
mkdir "$E2E_DIR/headless"
(cd "$E2E_ROOT" && "$screenshots" "$recording" $((steps - 1)) "$E2E_DIR/headless") ||
  fail "the screenshot tool refused the recording"
# Outside the sign, the paused picture is the last step's canvas: the
# player's figure, the score and everything else the sign is beside.
hide_sign() {
  convert "$1" -fill black -draw "rectangle $((signx * 4)),$((signy * 4)) $((signx * 4 + 255)),$((signy * 4 + 63))" "$2"
}
hide_sign "$E2E_DIR/paused2.png" "$E2E_DIR/shown.png"
hide_sign "$E2E_DIR/headless/game.bmp" "$E2E_DIR/drawn.png"
same "$E2E_DIR/shown.png" "$E2E_DIR/drawn.png" ||
  fail "the paused picture is not the recording's step $steps: $(compare -metric AE "$E2E_DIR/shown.png" "$E2E_DIR/drawn.png" null: 2>&1) pixels differ"
echo "recorded game: $steps steps; the paused picture is its last"

# The music: silent while paused, heard again after.
if sound_on; then
  loudness() {  # RMS of a second of the capture from byte $1 (past its header)
    dd if="$E2E_DIR/audio.wav" iflag=skip_bytes,count_bytes skip="$1" count=$second status=none |
      sox -t raw -r 44100 -e signed -b 16 -c 2 - -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'
  }
  expect_eq "$(soxi -r "$E2E_DIR/audio.wav") $(soxi -c "$E2E_DIR/audio.wav")" "44100 2" "the capture's rate and channels"
  expect_eq "$(loudness $((paused_at + margin)))" 0.000000 "loudness of the capture while paused"
  heard=$(loudness $((resumed_at + margin)))
  awk -v r="$heard" 'BEGIN { exit !(r > 0.001) }' || fail "the music did not come back after the pause (RMS $heard)"
fi
e2e_pass
