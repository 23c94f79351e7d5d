# SPDX-License-Identifier: GPL-3.0-or-later
# Started from a directory far from the build, whose path has spaces, that
# holds copies of bmp/ and xm/: the game finds its data there by the working
# directory, draws the game from the sheet and plays the music.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

dir="$E2E_DIR/another place/with spaces"
mkdir -p "$dir"
cp -r "$E2E_ROOT/bmp" "$E2E_ROOT/xm" "$dir/"
start_game "$dir"
to_title
wait_sound 200000  # a second of the music, which plays from the title screen on
start_story
skip_story
# Drawn from the sheet: far more colours than the flat drawing's dozen, once
# a few enemies have come.
sheet_colours() { [ "$(canvas_colours 3 40 154 78 | wc -l)" -gt 12 ]; }
poll_until 5 on_screen sheet_colours ||
  fail "the game screen shows only $(canvas_colours 3 40 154 78 | wc -l) colours: not drawn from the sheet"
abandon_game
leave_title
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output"
if sound_on; then
  level=$(sox "$E2E_DIR/audio.wav" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }')
  awk -v r="$level" 'BEGIN { exit !(r > 0.001) }' || fail "the music was not heard (RMS $level)"
fi
e2e_pass
