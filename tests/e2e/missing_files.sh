# SPDX-License-Identifier: GPL-3.0-or-later
# Without the tile sheet standard output is exactly "BORKED" and the screens
# still run; without the music module every screen runs in silence with no
# message; without a display the program stops at once with a clear message.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

empty="$E2E_DIR/empty"
mkdir -p "$empty"
start_game "$empty"
to_title
start_story
story_guard
# Esc is a key with Esc held: it leaves the story for the game.
press_until Escape "the game screen after Esc in the story" on_screen is_game
abandon_game
leave_title
expect_eq "$(cat "$E2E_DIR/stdout")" "BORKED" "standard output without the tile sheet"
[ ! -s "$E2E_DIR/messages.log" ] || fail "a message was shown: $(cat "$E2E_DIR/messages.log")"

status=0
( unset DISPLAY; cd "$E2E_ROOT" && exec timeout 10 "$E2E_BIN" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" ) || status=$?
[ $status -ne 0 ] && [ $status -ne 124 ] || fail "without a display the status was $status"
grep "DISPLAY" "$E2E_DIR/stderr" >/dev/null || fail "no clear message without a display: $(cat "$E2E_DIR/stderr")"
e2e_pass
