# SPDX-License-Identifier: GPL-3.0-or-later
# A music module the game cannot use, whether missing, empty, garbage, or a
# damaged module that once crashed the player when it started: every screen
# runs in silence, no message is shown, and Esc still ends the program.  The
# shipped module, in the same set-up, is heard.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

rms() {
  sox "$E2E_DIR/audio.wav" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}

for case in shipped missing empty garbage no-channels-no-tempo; do
  dir="$E2E_DIR/$case"
  mkdir -p "$dir"
  cp -r "$E2E_ROOT/bmp" "$E2E_ROOT/xm" "$dir/"
  target="$dir/xm/bg.xm"
  case $case in
    shipped) ;;
    missing) rm "$target" ;;
    empty) : >"$target" ;;
    garbage) head -c 200000 /dev/urandom >"$target" ;;
    *) cp "$E2E_ROOT/tests/data/music-$case.xm" "$target" ;;
  esac
  rm -f "$E2E_DIR/audio.wav"
  start_game "$dir"
  to_title
  wait_sound 400000 "$case"  # over two seconds, from the title screen on
  on_screen is_title || fail "$case: the title screen did not stay"
  leave_title "$case"
  expect_eq "$(cat "$E2E_DIR/stdout")" "" "$case: standard output"
  [ ! -s "$E2E_DIR/messages.log" ] || fail "$case: a message was shown: $(cat "$E2E_DIR/messages.log")"
  sound_on || continue
  [ -s "$E2E_DIR/audio.wav" ] || fail "$case: nothing reached the sound device"
  level=$(rms)
  if [ $case = shipped ]; then
    awk -v r="$level" 'BEGIN { exit !(r > 0.001) }' || fail "the shipped module was not heard (RMS $level)"
  else
    expect_eq "$level" "0.000000" "$case: RMS amplitude of what was played"
  fi
done
e2e_pass
