# A stall: the process is stopped for five seconds and continued.  The timer
# owes every tick of the stall, and all those logic steps run at once: the
# two-second intro, stopped early, ends as soon as the game continues.  A
# game stalled the same way carries on and still answers its keys.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

t_start=$(now)
start_game
wait_window
wait_intro
kill -STOP "$E2E_GAME_PID"
ran=$(since "$t_start")   # an upper bound of the intro's running time
awk -v r="$ran" 'BEGIN { exit !(r < 1.5) }' || fail "the intro was caught only after $ran s"
sleep 5
kill -CONT "$E2E_GAME_PID"
t_cont=$(now)
wait_pixel 0 0 "255,0,0" 3
after=$(since "$t_cont")
# The intro needs 60 steps (2 s); without the owed steps it would still have
# 2 s minus what it had run to go.
awk -v a="$after" -v r="$ran" 'BEGIN { exit !(a + r < 1.9) }' ||
  fail "the intro ended $after s after the stall, having run $ran s before it: owed steps were lost"

echo "the intro ran $ran s before the stall and ended $after s after it"
hold space
sleep 0.3
xdotool keydown Escape sleep 0.1 key n sleep 0.2 keyup Escape
sleep 0.5
kill -STOP "$E2E_GAME_PID"
sleep 5
kill -CONT "$E2E_GAME_PID"
sleep 0.5
kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "the game died after the stall"
shot
case "$(canvas_pixel 0 0),$(story_page)" in
  0,0,0,none*) ;;
  *) fail "not on the game screen after the stall" ;;
esac
hold Escape
wait_pixel 0 0 "255,0,0" 3
hold Escape
expect_eq "$(wait_exit 5)" 0 "exit status"
e2e_pass
