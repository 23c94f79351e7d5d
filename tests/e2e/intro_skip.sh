# SPDX-License-Identifier: GPL-3.0-or-later
# The intro card ends early on a key or a left click (not on another button),
# and Space on Exit ends the program with status 0.  Left alone the intro ends
# after 60 steps (2 s of the game's clock), counted from a moment after the
# last look that found no game window: the title must show before those 2 s
# are up.  The game's clock runs at a quarter of the pace, so that a loaded
# machine's screenshots and key events fit well inside the intro.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
export E2E_SPEED=0.25
intro_wall=$(awk -v x="$E2E_SPEED" 'BEGIN { print 2 / x }')

# A right click does nothing: after it the intro still shows.
start_game
wait_window
wait_intro
xdotool mousedown 3
game_sleep 0.2
xdotool mouseup 3
game_sleep 0.2
on_screen is_intro || fail "a right click ended the intro"
wait_title 20 "after the intro ended by itself"
press_until Down "Down highlighting Exit" on_screen title_selected_is 1
press_until space "the end of the program after Space on Exit" game_ended
expect_eq "$(wait_exit 1)" 0 "exit status after Space on Exit"

# Starts the game and ends the intro with an action held until the title
# shows.  A broken intro can never show the title within its 2 s; should a
# loaded machine hold a working one back that long, the start is tried again
# (said on standard error), at most three times.
ends_intro() {
  local what=$1 down=$2 up=$3 try t_act t
  for try in 1 2 3; do
    start_game
    wait_window
    wait_intro
    t_act=$(since "$E2E_T_BEFORE")
    xdotool $down
    poll_until 20 on_screen is_title || fail "$what did not end the intro"
    t=$(since "$E2E_T_BEFORE")
    xdotool $up
    wait_title 1
    leave_title "$what"
    echo "$what: pressed $t_act s and the title showed $t s after the game could have begun (the intro lasts $intro_wall s)"
    awk -v t="$t" -v w="$intro_wall" 'BEGIN { exit !(t < w) }' && return 0
    echo "retry: $what: the title came $t s after the start, not before the intro's $intro_wall s were up" >&2
  done
  fail "$what did not end the intro early, three times"
}
ends_intro "the left click" "mousedown 1" "mouseup 1"
ends_intro "the key" "keydown x" "keyup x"
e2e_pass
