# SPDX-License-Identifier: GPL-3.0-or-later
# A stall: the process is stopped and continued.  The timer owes every tick
# of the stall, and all those logic steps run at once: the two-second intro,
# stopped early, ends as soon as the game continues.  A game stalled the same
# way carries on and still answers its keys.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# The intro began after E2E_T_BEFORE, so $ran bounds its running time before
# the stall; without the owed steps it would still have 2 s minus that to go
# (less a step for the timer's phase).  A game that loses them never shows
# the title in time; one held back by a loaded machine (or a sanitizer's slow
# start, or a screenshot that missed the intro) is tried again, said on
# standard error, at most three times.  The screen is read the quick way:
# the time a look takes is part of both bounds.  (The intro is not slowed with
# faketime here: under it this check passed a game that drops owed steps.)
quick_screen_is_intro_or_title() { [ "$(quick_screen)" != other ]; }
for try in 1 2 3; do
  start_game
  wait_window
  wait_until 20 "the intro or the title" quick_screen_is_intro_or_title
  if quick_screen_is title; then
    [ $try -lt 3 ] || fail "three times the intro was over before it was seen"
    echo "retry: the intro was over before it was seen" >&2
    leave_title "an intro not seen"
    continue
  fi
  kill -STOP "$E2E_GAME_PID"
  ran=$(since "$E2E_T_BEFORE")
  sleep 5
  kill -CONT "$E2E_GAME_PID"
  t_cont=$(now_us)
  poll_until 20 quick_screen_is title || fail "the intro did not end after the stall"
  after=$(since "$t_cont")
  echo "the intro ran at most $ran s before the stall and ended $after s after it"
  awk -v a="$after" -v r="$ran" 'BEGIN { exit !(a + r < 1.9) }' && break
  [ $try -lt 3 ] || fail "three times the intro ended too late after the stall: owed steps were lost"
  echo "retry: the intro ended $after s after the stall, too late to tell owed steps from a slow start" >&2
  wait_title 1
  leave_title "a stall too late to tell"
done
wait_title 1
leave_title "after the stalled intro"

# A game stalled the same way carries on and answers Esc.
start_game
to_title
start_story
skip_story
kill -STOP "$E2E_GAME_PID"
sleep 5
kill -CONT "$E2E_GAME_PID"
game_ended && fail "the game died after the stall"
abandon_game
leave_title
e2e_pass
