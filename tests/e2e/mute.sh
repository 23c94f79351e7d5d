# SPDX-License-Identifier: GPL-3.0-or-later
# The music's level on the real binary, heard through the ALSA capture:
# with --mute the capture is silent from the start while the game runs on; M
# on the title and in a game brings the music back and mutes it again, each time kept in the
# settings file, so the next run is silent; --volume 50 plays the opening at
# half the default's level.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
sound_on || { echo "sound is off in this build: nothing to hear"; e2e_pass; }
settings="$E2E_DIR/.config/brakmoor/settings.cfg"

screen_picture() { shot; cp "$E2E_DIR/shot.png" "$1"; }
captured() { stat -c %s "$E2E_DIR/audio.wav" 2>/dev/null || echo 0; }
settings_say() { [ "$(cat "$settings" 2>/dev/null)" = "$(printf '[brakmoor]\nmute = %s' "$1")" ]; }
# A second of the capture (44100 Hz stereo, 16 bits), and a margin for what
# the player and the device had taken before the level changed (about half
# a second of the capture was seen).
second=176400 margin=176400
# RMS of $2 bytes of the capture from byte $1, past its 44-byte header.
loudness() {
  dd if="$E2E_DIR/audio.wav" iflag=skip_bytes,count_bytes skip="$1" count="$2" status=none |
    sox -t raw -r 44100 -e signed -b 16 -c 2 - -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'
}
louder_than() { awk -v r="$1" -v m="$2" 'BEGIN { exit !(r > m) }'; }

start_game "$E2E_ROOT" --mute
to_title
# M on the title too: music muted last time can be heard again before a game.
title_before_m=$(captured)
press_until m "M on the title kept in the settings file" settings_say no
press_until m "M on the title again" settings_say yes
title_muted_at=$(captured)
wait_sound $((title_muted_at + margin + second)) "after M on the title again"
start_story
skip_story
game_answers "the muted game" screen_picture
wait_sound $(($(captured) + second)) "the muted game"
before_m=$(captured)
press_until m "M kept in the settings file" settings_say no
unmuted_at=$(captured)
wait_sound $((unmuted_at + margin + second)) "after M"
game_answers "the game after M" screen_picture
press_until m "M again kept in the settings file" settings_say yes
muted_at=$(captured)
wait_sound $((muted_at + margin + second)) "after M again"
game_answers "the game muted again" screen_picture
abandon_game
leave_title
expect_eq "$(cat "$E2E_DIR/stderr")" "" "standard error"

expect_eq "$(soxi -r "$E2E_DIR/audio.wav") $(soxi -c "$E2E_DIR/audio.wav")" "44100 2" "the capture's rate and channels"
expect_eq "$(loudness 44 $((title_before_m - 44)))" 0.000000 "loudness of everything before M, with --mute"
expect_eq "$(loudness $((title_muted_at + margin)) $((before_m - title_muted_at - margin)))" 0.000000 \
  "loudness after M on the title again, until M in the game"
heard=$(loudness $((unmuted_at + margin)) $second)
louder_than "$heard" 0.001 || fail "no music after M (RMS $heard)"
expect_eq "$(loudness $((muted_at + margin)) $second)" 0.000000 "loudness after M again"

# The next run starts muted, as M left it; --volume 50 with --no-mute over
# the file plays the opening, from its first sound, at half the level of
# --no-mute alone.
# The statistics of the capture from its first sound on, read as raw
# samples past its 44-byte header (11 frames), which holds no length until
# the game ends.
from_onset() {
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$E2E_DIR/audio.wav" -n trim 11s silence 1 1 0.01% "$@" stat 2>&1
}
music_for() { from_onset | awk -v s="$1" '/^Length/ { ok = $3 >= s } END { exit !ok }'; }
run_title() {
  rm -f "$E2E_DIR/audio.wav"
  start_game "$E2E_ROOT" "$@"
  to_title
}
opening() {
  run_title "$@"
  wait_until 30 "4 s of the title's music" music_for 4
  leave_title
  from_onset trim 0 4 | awk '/RMS +amplitude/ { print $3 }'
}
run_title
wait_sound $((8 * second)) "the title's muted music"
leave_title
expect_eq "$(loudness 44 $((8 * second)))" 0.000000 "loudness of the next run, muted by the settings file"
half=$(opening --volume 50 --no-mute)
full=$(opening --no-mute)
echo "the opening's RMS: $half at --volume 50, $full by default"
awk -v h="$half" -v f="$full" 'BEGIN { exit !(f > 0.01 && h / f > 0.48 && h / f < 0.52) }' ||
  fail "--volume 50 is not half the default's level: RMS $half against $full"
e2e_pass
