# SPDX-License-Identifier: GPL-3.0-or-later
# Data files that are no regular file, or that are swapped while the game
# starts: both as a directory, a FIFO nobody writes to, a link to /dev/zero,
# a sparse file of 8 GiB, and links flipped between a good and a damaged file
# all through start-up.  Every start reaches the title without reading such a
# file through, shows no message, and ends by Esc with status 0; a refused
# sheet gives "BORKED", a refused module silence, and a swapped file is either
# loaded or refused, never crashing the game.  A start with the good files
# shows what the same checks see when nothing is refused.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# Starts the game in $1 and goes to the title screen.  A start that waits on
# a file never gets there; one that reads a huge file through has read it by then.
start_to_title() {
  local bytes
  start_game "$1"
  to_title
  bytes=$(awk '/^rchar:/ { print $2 }' "/proc/$E2E_GAME_PID/io")
  [ "$bytes" -lt 100000000 ] || fail "$case: the game read $bytes bytes before the title"
}

rms() { sox "$E2E_DIR/audio.wav" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'; }

# Esc on the title ends the game cleanly, with no message.  Esc is pressed
# again while the game runs, up to 10 s, since a loaded machine may miss one.
leave() {
  local deadline=$(($(date +%s) + 10))
  while kill -0 "$E2E_GAME_PID" 2>/dev/null && [ "$(date +%s)" -lt $deadline ]; do
    hold Escape
    sleep 0.3
  done
  kill -0 "$E2E_GAME_PID" 2>/dev/null && fail "$case: the game still runs 10 s after Esc"
  local status=0
  wait "$E2E_GAME_PID" || status=$?
  E2E_GAME_PID=""
  expect_eq "$status" 0 "$case: exit status"
  [ ! -s "$E2E_DIR/messages.log" ] || fail "$case: a message was shown: $(cat "$E2E_DIR/messages.log")"
}

case=good
rm -f "$E2E_DIR/audio.wav"
start_to_title "$E2E_ROOT"
wait_sound 400000 "$case"  # over two seconds: the music of a good start is heard by then
leave
expect_eq "$(cat "$E2E_DIR/stdout")" "" "$case: standard output"
if sound_on; then
  [ "$(rms)" != "0.000000" ] || fail "$case: the music was not heard"
fi

for case in directory fifo dev-zero sparse-8GiB; do
  dir="$E2E_DIR/$case"
  mkdir -p "$dir/bmp" "$dir/xm"
  for target in "$dir/bmp/tilemap.bmp" "$dir/xm/bg.xm"; do
    case $case in
      directory) mkdir "$target" ;;
      fifo) mkfifo "$target" ;;
      dev-zero) ln -s /dev/zero "$target" ;;
      sparse-8GiB) truncate -s 8G "$target" ;;
    esac
  done
  rm -f "$E2E_DIR/audio.wav"
  start_to_title "$dir"
  wait_sound 400000 "$case"
  shot; is_title || fail "$case: the title screen did not stay"
  leave
  expect_eq "$(cat "$E2E_DIR/stdout")" BORKED "$case: standard output"
  if sound_on; then
    expect_eq "$(rms)" "0.000000" "$case: RMS amplitude of what was played"
  fi
done

# Links renamed into place thousands of times a second, so each open finds one file or the other.
case=swapped
dir="$E2E_DIR/$case"
mkdir -p "$dir/bmp" "$dir/xm"
cp "$E2E_ROOT/bmp/tilemap.bmp" "$dir/bmp/good"
cp "$E2E_ROOT/tests/data/tilemap-rle8-negative-height.bmp" "$dir/bmp/damaged"
cp "$E2E_ROOT/xm/bg.xm" "$dir/xm/good"
cp "$E2E_ROOT/tests/data/music-no-channels-no-tempo.xm" "$dir/xm/damaged"
perl -e 'chdir $ARGV[0] or die; while (1) { for my $f ("good", "damaged") { for my $d ("bmp/", "xm/") {
           symlink $f, "${d}next"; rename "${d}next", $d . ($d eq "xm/" ? "bg.xm" : "tilemap.bmp") }
           select undef, undef, undef, 0.0002 } }' "$dir" &
flipper=$!
trap 'kill $flipper 2>/dev/null; e2e_cleanup' EXIT
for run in 1 2 3 4 5 6; do
  case="swapped, start $run"
  rm -f "$E2E_DIR/audio.wav"
  start_to_title "$dir"
  wait_more_sound 0.5 "$case"  # the music, loaded or refused, starts with the title
  leave
  out=$(cat "$E2E_DIR/stdout")
  [ "$out" = "" ] || [ "$out" = BORKED ] || fail "$case: standard output '$out'"
done
e2e_pass
