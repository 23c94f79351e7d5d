# SPDX-License-Identifier: GPL-3.0-or-later
# A window manager that never shows a window (tests/nomap_wm.cpp takes the
# root's redirection and ignores every request to map one).  --window then
# says so on standard error within a few seconds and plays full screen, and
# a SIGTERM meanwhile ends it at once;
# Alt+Enter in a recorded game says the same and the game goes on full
# screen, the choice not kept; a SIGTERM while the game waits for its window
# still ends it with the replay written; and where full screen is refused
# too, the game stops with a message and status 1.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tool_beside_game nomap brakmoor-nomap-wm
tool_beside_game replay brakmoor-replay
export XDG_DATA_HOME="$E2E_DIR/data"
replays="$XDG_DATA_HOME/brakmoor/replays"
settings="$E2E_DIR/.config/brakmoor/settings.cfg"

"$nomap" "$E2E_DIR/wm-ready" >"$E2E_DIR/wm.log" 2>"$E2E_DIR/wm.err" &
E2E_WM_PID=$!
wait_until 10 "the window manager holding the display" test -e "$E2E_DIR/wm-ready"

# Requests to map a window that the window manager ignored since the last
# mark, and the game's lines about it.
requests() { wc -l <"$E2E_DIR/wm.log"; }
mark=0
ignored() { [ $(($(requests) - mark)) -ge "$1" ]; }
said_unshown() { [ "$(grep -c "the window manager did not show the" "$E2E_DIR/stderr")" -ge "$1" ]; }
# The bound is 4 s; a busy machine adds the rest.
bound=15

# --window: the request is ignored, the game says so and plays full screen.
start_game "$E2E_ROOT" --window
wait_until 10 "the game's request to map its window" ignored 1
wait_until $bound "the line on the window not shown" said_unshown 1
to_title
press_until Down "Exit highlighted in full screen" on_screen title_selected_is 1
leave_title "after --window"
grep "did not show the 480x360 window within 4 seconds" "$E2E_DIR/stderr" >/dev/null ||
  fail "the line on the window not shown: $(cat "$E2E_DIR/stderr")"

# SIGTERM while --window waits for its window: the game ends by it at once.
mark=$(requests)
start_game "$E2E_ROOT" --window
wait_until 10 "the game's request to map its window" ignored 1
kill -TERM "$E2E_GAME_PID"
await_exit 3
expect_eq "$status" 143 "exit status after SIGTERM while --window waits for its window"
expect_eq "$(cat "$E2E_DIR/stderr")" "" "standard error after SIGTERM while --window waits"

# Alt+Enter in a recorded game: the window is asked for, not shown, and the
# game goes on full screen.
mark=$(requests)
start_game "$E2E_ROOT" --record
to_title
start_story
skip_story
screen_picture() { shot; cp "$E2E_DIR/shot.png" "$1"; }
game_answers "the game before Alt+Enter" screen_picture
xdotool keydown alt key Return keyup alt
wait_until 10 "the request to map the window after Alt+Enter" ignored 1
wait_until $bound "the line on the window not shown after Alt+Enter" said_unshown 1
game_answers "the game after Alt+Enter" screen_picture
[ ! -e "$settings" ] || ! grep "display = window" "$settings" >/dev/null ||
  fail "a window never shown was kept in the settings: $(cat "$settings")"

# Alt+Enter again, and SIGTERM while the game waits for the window.
xdotool keydown alt key Return keyup alt
wait_until 10 "the second request to map the window" ignored 2
kill -TERM "$E2E_GAME_PID"
await_exit 10
expect_eq "$status" 143 "exit status after SIGTERM while waiting for the window"
names=$(ls -A "$replays" 2>/dev/null || true)
[[ $names =~ ^[0-9]{8}-[0-9]{6}-score-[0-9]+-size-[0-9]+-max-[0-9]+-cut-short\.json$ ]] ||
  fail "the replay folder holds '$(echo $names)', not one cut-short replay"
"$replay" "$replays/$names" >/dev/null || fail "the replay tool refused $names"
said_unshown 2 && fail "a line on the window not shown after SIGTERM: $(cat "$E2E_DIR/stderr")"

# Full screen refused (the DGA 2 driver, which this X server lacks) and the
# window not shown: a message and status 1.
printf '[graphics]\ngfx_card = DGA2\n' >"$E2E_DIR/.allegrorc"
mark=$(requests)
start_game
wait_until 10 "the request to map the window in place of full screen" ignored 1
await_exit $bound
expect_eq "$status" 1 "exit status with full screen refused and the window not shown"
grep "^Brakmoor cannot start: cannot open a 640x480 display" "$E2E_DIR/stderr" >/dev/null ||
  fail "the message with full screen refused and the window not shown: $(cat "$E2E_DIR/stderr")"
e2e_pass
