# SPDX-License-Identifier: GPL-3.0-or-later
# An X server that cannot reach the game's shared memory, as in a container
# given only the X socket: the game runs in an IPC namespace of its own, so
# the server refuses its MIT-SHM attach (BadAccess).  That is no lost window:
# the game draws without shared memory, shows the title, switches to a
# window and back with Alt+Enter (each display mode a new refused attach),
# and ends with Esc and status 0, with nothing said about the display.
# Needs the right to make an IPC namespace: without it the test is skipped
# (status 77).
source "$(dirname "$0")/lib.sh"
unshare --ipc true 2>/dev/null || { echo "SKIP: unshare --ipc is not permitted here"; exit 77; }
e2e_setup "$1"

(cd "$E2E_ROOT" && exec unshare --ipc "$E2E_BIN" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
E2E_GAME_PID=$!
to_title
# The window: three times the canvas on this 640x480 desktop, at 0,0 without
# a window manager, so its corner is the title's red corner.
E2E_SCALE=3
alt_enter() { xdotool keydown alt key Return keyup alt; }
alt_enter
wait_until 10 "a 480x360 window after Alt+Enter" window_state_is "480x360 IsViewable"
wait_until 10 "the title in the window" on_screen is_title
alt_enter
wait_until 10 "the window gone after a second Alt+Enter" window_state_is "480x360 IsUnMapped"
E2E_SCALE=4
wait_until 10 "the title in full screen again" on_screen is_title
leave_title
expect_eq "$(grep -c 'X display' "$E2E_DIR/stderr" || true)" 0 "lines about the X display on standard error"
e2e_pass
