# The intro card ends early on a key or a left click (not on another button),
# and Space on Exit ends the program with status 0.  Left alone the intro ends
# after 60 steps (2 s), counted from a moment after the last look that found
# no game window: the title must show before those 2 s are up.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# A right click does nothing: six steps later the intro still shows.
start_game
wait_window
wait_intro
xdotool mousedown 3 sleep 0.2 mouseup 3
on_screen is_intro || fail "a right click ended the intro"
wait_title 4 "after the intro ended by itself"
press_until Down "Down highlighting Exit" on_screen title_selected_is 1
press_until space "the end of the program after Space on Exit" game_ended
expect_eq "$(wait_exit 1)" 0 "exit status after Space on Exit"

# Starts the game and ends the intro with an action held until the title
# shows.  A broken intro can never show the title within 2 s; a loaded
# machine can hold a working one back, so a late title is tried again, at
# most five times.
ends_intro() {
  local what=$1 down=$2 up=$3 try t_act t
  for try in 1 2 3 4 5; do
    start_game
    wait_window
    wait_intro
    t_act=$(since "$E2E_T_BEFORE")
    xdotool $down
    poll_until 5 on_screen is_title || fail "$what did not end the intro"
    t=$(since "$E2E_T_BEFORE")
    xdotool $up
    wait_title 1
    leave_title "$what"
    echo "$what: pressed $t_act s and the title showed $t s after the game could have begun"
    awk -v t="$t" 'BEGIN { exit !(t < 2.0) }' && return 0
  done
  fail "$what did not end the intro early, five times"
}
ends_intro "the left click" "mousedown 1" "mouseup 1"
ends_intro "the key" "keydown x" "keyup x"
e2e_pass
