# The intro card ends early on a key or a left click (not on another button),
# and Space on Exit ends the program with status 0.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# A right click does nothing; a left click ends the intro at once.
start_game
wait_window
wait_intro
t0=$SECONDS
xdotool mousedown 3 sleep 0.15 mouseup 3
sleep 0.2
shot; is_intro || fail "a right click ended the intro"
xdotool mousedown 1 sleep 0.15 mouseup 1
wait_pixel 0 0 "255,0,0" 1
[ $((SECONDS - t0)) -lt 2 ] || fail "the left click did not end the intro early"
hold Down
hold space
expect_eq "$(wait_exit 5)" 0 "exit status after Space on Exit"

# A key ends it too.
start_game
wait_window
wait_intro
t0=$SECONDS
xdotool key x
wait_pixel 0 0 "255,0,0" 1
[ $((SECONDS - t0)) -lt 2 ] || fail "the key did not end the intro early"
hold Escape
expect_eq "$(wait_exit 5)" 0 "exit status after Esc"
e2e_pass
