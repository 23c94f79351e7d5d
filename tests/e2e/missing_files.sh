# Without the tile sheet standard output is exactly "BORKED" and the screens
# still run; without the music module every screen runs in silence with no
# message; without a display the program stops at once with a clear message.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

empty="$E2E_DIR/empty"
mkdir -p "$empty"
start_game "$empty"
wait_window
wait_intro
wait_pixel 0 0 "255,0,0" 5
hold space
sleep 0.3
shot; expect_eq "$(story_page)" 0 "story page without the data files"
hold Escape   # leaves the story for the game
sleep 0.3
hold Escape   # abandons the game
wait_pixel 0 0 "255,0,0" 3
hold Escape
expect_eq "$(wait_exit 5)" 0 "exit status"
expect_eq "$(cat "$E2E_DIR/stdout")" "BORKED" "standard output without the tile sheet"
[ ! -s "$E2E_DIR/messages.log" ] || fail "a message was shown: $(cat "$E2E_DIR/messages.log")"

( unset DISPLAY; cd "$E2E_ROOT" && timeout 10 "$E2E_BIN" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" )
status=$?
[ $status -ne 0 ] && [ $status -ne 124 ] || fail "without a display the status was $status"
grep -q "DISPLAY" "$E2E_DIR/stderr" || fail "no clear message without a display: $(cat "$E2E_DIR/stderr")"
e2e_pass
