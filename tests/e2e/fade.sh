# SPDX-License-Identifier: GPL-3.0-or-later
# Pause, resume, mute and unmute heard through the ALSA capture: each fades
# the music out or in, so that no step from one sample of the capture to the
# next around P and M is larger than the largest step of the music itself,
# heard before them.  Each press is followed until the capture shows what it
# did: silence after P and after M, the music again after P and M once more.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
sound_on || { echo "sound is off in this build: nothing to hear"; e2e_pass; }
settings="$E2E_DIR/.config/brakmoor/settings.cfg"
wav="$E2E_DIR/audio.wav"

captured() { stat -c %s "$wav" 2>/dev/null || echo 0; }
settings_say() { [ "$(cat "$settings" 2>/dev/null)" = "$(printf '[brakmoor]\nmute = %s' "$1")" ]; }
# A frame of the capture is 4 bytes (44100 Hz, stereo, 16 bits), past a
# 44-byte header; the left channel of the frames from byte $1 to byte $2, a
# sample a line.
frame_at() { echo $((44 + ($1 - 44) / 4 * 4)); }
left() {
  local from to
  from=$(frame_at "$1") to=$(frame_at "$2")
  dd if="$wav" iflag=skip_bytes,count_bytes skip="$from" count=$((to - from)) status=none | od -An -v -td2 -w4 |
    awk '{ print $1 }'
}
# The largest step between two neighbouring samples of those read.
largest_step() { awk 'NR > 1 { d = $1 - p; if (d < 0) d = -d; if (d > m) m = d } { p = $1 } END { print m + 0 }'; }
# Whether the capture after byte $1 ends in silence ($2 = quiet: its last
# 2048 samples are zero) or in music ($2 = sound: nine in ten of its last
# 4410 samples, a tenth of a second, are not zero).  The sink takes little
# while all is silent, so the capture's end is what the game plays now.
shows() {
  left "$1" "$(captured)" | tail -n 4410 | awk -v want="$2" '
    { heard += $1 != 0; last = $1 != 0 ? NR : last }
    END { exit !(want == "quiet" ? NR >= 2048 && NR - last >= 2048 : NR == 4410 && heard >= 3969) }'
}
# Presses key $2 until the capture after the press shows $3 ($4 says what
# that is); $1_from is the capture's size before the press, $1_to once it
# shows it.
press_heard() {
  local before
  before=$(captured)
  press_until "$2" "$4" shows "$before" "$3"
  printf -v "$1_from" %s "$before"
  printf -v "$1_to" %s "$(captured)"
}

start_game "$E2E_ROOT" --no-mute
to_title
start_story
skip_story
# The music heard so far, from its first sound, sets the largest step allowed.
wait_sound $(($(captured) + 176400)) "a second of the game's music"
music_to=$(captured)
press_heard pause p quiet "silence after P in a game"
press_heard resume p sound "the music after P again"
press_heard mute m quiet "silence after M"
settings_say yes || fail "M was not kept in the settings file"
press_heard unmute m sound "the music after M again"
settings_say no || fail "M again was not kept in the settings file"
abandon_game
leave_title

own=$(left 44 "$music_to" | awk '$1 != 0 { on = 1 } on' | largest_step)
[ "$own" -gt 100 ] || fail "the music before P was hardly heard: its largest step is $own"
echo "the music's largest step: $own"
clicks=""
for event in pause resume mute unmute; do
  from=${event}_from to=${event}_to
  step=$(left "${!from}" "${!to}" | largest_step)
  echo "$event: largest step $step in bytes ${!from} to ${!to} of the capture"
  [ "$step" -le "$own" ] || clicks="$clicks $event ($step)"
done
[ -z "$clicks" ] || fail "steps larger than the music's own $own at:$clicks"
e2e_pass
