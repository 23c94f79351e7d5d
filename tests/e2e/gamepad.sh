# SPDX-License-Identifier: GPL-3.0-or-later
# A gamepad on the real game, with no key pressed: the library's joystick
# driver opens the stand-in pad (tests/standin_pad.cpp, a FUSE file that
# answers as Linux's joystick device) as its configured device.  On the title
# the d-pad and the left stick move the highlight and start takes it (the
# story begins; nothing leaves); in the story the first button turns a page
# and the second skips it; in the game the d-pad and the left stick turn and
# move the ruler, start pauses and resumes it, the second button abandons it
# and then leaves the title.  In a playback
# the second button ends it at once.  A pad pulled out while it holds an
# arrow lets it go: the keyboard's presses of that arrow are taken again.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tool_beside_game standin brakmoor-standin-pad
if [ ! -c /dev/fuse ]; then
  echo "SKIP: no /dev/fuse, so no stand-in pad can be served here"
  exit 77
fi

# The pad's inputs, as the stand-in numbers them (Linux's Xbox-style layout).
lefty=1 dpadx=6 dpady=7 first=0 second=1 start=7
mkdir "$E2E_DIR/pad"
mkfifo "$E2E_DIR/pad.in"
"$standin" "$E2E_DIR/pad" <"$E2E_DIR/pad.in" 2>"$E2E_DIR/standin.log" &
standin_pid=$!
exec 9>"$E2E_DIR/pad.in"
# The stand-in ends on the end of its input; the folder is let go in any case
# before the shared clean-up removes it.
pad_cleanup() {
  exec 9>&-
  poll_until 5 eval '! kill -0 $standin_pid 2>/dev/null' || kill "$standin_pid" 2>/dev/null || true
  ! mountpoint -q "$E2E_DIR/pad" || umount -l "$E2E_DIR/pad" || true
}
trap 'pad_cleanup; e2e_cleanup' EXIT
pad_up() { [ -e "$E2E_DIR/pad/js0" ]; }
wait_until 10 "the stand-in pad's file" pad_up
printf '[joystick]\njoystick_device = %s\n' "$E2E_DIR/pad/js0" >"$HOME/.allegrorc"

# Holds pad input $1 (axis or button number $2) at value $3 until the check
# "$@" holds (at most 4 s), then lets it go.  As with press_until, a press the
# screen took before one of its steps saw it released is made once more.
pad_until() {
  local kind=$1 number=$2 value=$3 what=$4 try
  shift 4
  for try in 1 2; do
    echo "$kind $number $value" >&9
    poll_until 4 "$@" && { echo "$kind $number 0" >&9; game_sleep 0.1; return 0; }
    echo "$kind $number 0" >&9
    [ $try = 2 ] || echo "retry: $what not seen after 4 s with the pad's $kind $number at $value" >&2
    sleep 0.2
  done
  fail "$what: not seen after two pushes of the pad's $kind $number"
}

# The ruler in the last screenshot as "column row facing", or "none": its
# cell is where the colours only the ruler's tiles (200 to 203) have are, its
# facing the tile whose opaque pixels the cell shows (but where the score
# lines' white text lies over them).
sheet_as_text
ruler() {
  canvas_as_text
  awk '
    function colour(   i) { for (i = 2; i <= NF; i++) if ($i ~ /^#/) return toupper(substr($i, 2, 6)) }
    /^#/ { next }
    { split(substr($0, 1, index($0, ":") - 1), p, ","); c = colour() }
    FNR == NR {
      code = int(p[2] / 7) * 20 + int(p[1] / 7)
      if (code >= 200 && code <= 203) { if (c != "FF00FF") T[code - 200, p[1] % 7, p[2] % 7] = c; mine[c] = 1 }
      else other[c] = 1
      next
    }
    { C[p[1], p[2]] = c; if (!found && (c in mine) && !(c in other)) { found = 1; x0 = p[1]; y0 = p[2] } }
    END {
      if (!found) { print "none"; exit }
      for (cx = int((x0 - 3) / 7) - 1; cx <= int((x0 - 3) / 7) + 1; cx++)
        for (cy = int(y0 / 7) - 1; cy <= int(y0 / 7) + 1; cy++)
          for (d = 0; d < 4; d++) {
            ok = 1
            for (k in T) {
              split(k, q, SUBSEP); got = C[cx * 7 + 3 + q[2], cy * 7 + q[3]]
              if (q[1] == d && got != T[k] && got != "FFFFFF") ok = 0
            }
            if (ok) { print cx, cy, d; exit }
          }
      print "none"
    }' "$E2E_DIR/sheet.txt" "$E2E_DIR/canvas.txt"
}
faces() { shot; set -- "$1" $(ruler); [ "${4:-}" = "$1" ]; }

start_game
wait_window
wait_title 20 "after the intro"

# The title: each of the d-pad and the stick moves the highlight both ways.
pad_until axis $dpady 32767 "Exit highlighted by the d-pad's down" on_screen title_selected_is 1
pad_until axis $dpady -32767 "Start highlighted by the d-pad's up" on_screen title_selected_is 0
pad_until axis $lefty 32767 "Exit highlighted by the stick's down" on_screen title_selected_is 1
pad_until axis $lefty -32767 "Start highlighted by the stick's up" on_screen title_selected_is 0
pad_until button $start 1 "story page 0 after start on Start" on_screen story_page_is 0
E2E_T_STORY=$(now_us)

# The story: a page on the first button, the rest skipped on the second.
story_guard
pad_until button $first 1 "story page 1 after the first button" on_screen story_page_is 1
pad_until button $second 1 "the game after the second button in the story" on_screen is_game
game_sleep 0.1

# The game: the ruler turns to each side in turn (and steps there where blood
# lies) until a push has moved it to another cell.
shot
set -- $(ruler)
[ $# = 3 ] || fail "no ruler found on the game screen"
home="$1 $2"
echo "the ruler starts at $home facing $3"
sides=("the d-pad's left:axis $dpadx -32767:2" "the d-pad's right:axis $dpadx 32767:3"
       "the stick's up:axis $lefty -32767:0" "the d-pad's down:axis $dpady 32767:1")
t0=$(now_us)
moved=""
while [ -z "$moved" ]; do
  within 60 "$t0" || fail "no push of the pad moved the ruler from $home in 60 s"
  for side in "${sides[@]}"; do
    IFS=: read -r what input facing <<<"$side"
    pad_until $input "the ruler facing $facing after $what" faces "$facing"
    set -- $(ruler)
    [ "$1 $2" = "$home" ] || { moved="$1 $2"; echo "after $what the ruler stands at $moved"; break; }
  done
done

# Start pauses the game and resumes it; the second button abandons it, then
# leaves the title.
pad_until button $start 1 "the pause sign after start in a game" on_screen sign_shown
pad_until button $start 1 "the game resumed by start" on_screen no_sign
pad_until button $second 1 "the title after the second button in a game" on_screen is_title
pad_until button $second 1 "the end of the program after the second button on the title" game_ended
expect_eq "$(wait_exit 1)" 0 "exit status after the second button on the title"
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output (no game-over screen)"

# A playback, which lasts minutes at the real pace, ends on the second button.
start_game "$E2E_ROOT" --play tests/golden/long.json
wait_game 20 "of the playback"
pad_until button $second 1 "the end of the playback on the second button" game_ended
await_exit 1
expect_eq "$status" 0 "exit status after the second button in a playback"
! said_gameover || fail "the second button in a playback still showed the game-over screen"

# The pad pulled out with the d-pad held left: a line on standard error, and
# Left on the keyboard (which the pad held down till then) turns the ruler
# again, after Right has shown that the keyboard is heard.
start_game
to_title
start_story
skip_story
echo "axis $dpadx -32767" >&9
wait_until 4 "the ruler facing left with the d-pad held left" faces 2
echo gone >&9
said_pad_gone() { grep "the gamepad stopped answering" "$E2E_DIR/stderr" >/dev/null; }
wait_until 4 "the game's line on the pad pulled out" said_pad_gone
press_until Right "the ruler facing right on the keyboard's Right" faces 3
press_until Left "the ruler facing left on the keyboard's Left, once held by the pulled-out pad" faces 2
abandon_game
leave_title "after the pad was pulled out"
e2e_pass
