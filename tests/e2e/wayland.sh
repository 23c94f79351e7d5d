# SPDX-License-Identifier: GPL-3.0-or-later
# The game under a Wayland compositor, through Xwayland: weston runs on this
# test's 1920x1080 Xvfb (its X11 back end, so that it has a seat with a
# keyboard; the headless one has none, and there no window ever gets the
# keyboard).  Xwayland would only emulate 640x480, stretching it to the whole
# output, so full screen with no option is the title enlarged 9 times between
# black borders, as on the desktop at its own size; Alt+Enter goes to a window
# and back, and after each switch the game's window has the keyboard.
E2E_SCREEN=1920x1080x24
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# Weston takes the first free display number for Xwayland and names it in its log.
export XDG_RUNTIME_DIR="$E2E_DIR/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --use-pixman --width=1920 --height=1080 --xwayland --socket=brakmoor \
  --log="$E2E_DIR/weston.log" >"$E2E_DIR/weston.out" 2>&1 &
E2E_WM_PID=$!
xwayland_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$E2E_DIR/weston.log" 2>/dev/null; }
xwayland_listens() { [ -n "$(xwayland_display)" ]; }
wait_until 30 "weston's Xwayland display" xwayland_listens
xw=$(xwayland_display)
# On the Xwayland display: the game's window, its "WIDTHxHEIGHT state", and
# whether it has the keyboard, in the X server's eyes and the compositor's.
on_xwayland() { DISPLAY=$xw "$@"; }
has_keyboard() {
  local id focus active
  id=$(on_xwayland game_id) || return 1
  focus=$(on_xwayland xdotool getwindowfocus 2>/dev/null) || return 1
  active=$(on_xwayland xprop -root -notype _NET_ACTIVE_WINDOW | sed -n 's/.*# *//p')
  [ "$focus" = "$id" ] && [ -n "$active" ] && [ $((active)) = "$id" ]
}
alt_enter() { xdotool keydown alt key Return keyup alt; }

# Full screen: the whole output is the title enlarged 9 times, black on either side.
convert "$E2E_ROOT/docs/screen-title.png" -sample 25% -scale 900% -bordercolor black -border 240x0 \
  "$E2E_DIR/expected.png"
title_at_9x() { same "$E2E_DIR/shot.png" "$E2E_DIR/expected.png"; }
DISPLAY=$xw start_game
DISPLAY=$xw wait_window
wait_until 20 "the title enlarged 9 times in full screen" on_screen title_at_9x
wait_until 5 "the keyboard on the game in full screen" has_keyboard

# A window of the largest factor that fits, 8; the keys reach it.
alt_enter
poll_until 5 on_xwayland window_state_is "1280x960 IsViewable" ||
  expect_eq "$(on_xwayland window_state)" "1280x960 IsViewable" "after Alt+Enter"
wait_until 5 "the keyboard on the game's window" has_keyboard
in_window() {
  local at
  at=$(on_xwayland xwininfo -id "$(on_xwayland game_id)" |
       awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print "+" x "+" y }')
  shot
  convert "$E2E_DIR/shot.png" -crop "1280x960$at" +repage "$E2E_DIR/shot.png"
  E2E_SCALE=8 "$@"
}
wait_until 5 "the title in the window" in_window is_title
press_until Down "Exit highlighted in the window" in_window title_selected_is 1
press_until Up "Start highlighted again in the window" in_window title_selected_is 0

# Back to full screen, with the keyboard: Esc there ends the program.
alt_enter
wait_until 20 "the title enlarged 9 times after Alt+Enter back" on_screen title_at_9x
wait_until 5 "the keyboard on the game back in full screen" has_keyboard
leave_title "back in full screen"
e2e_pass
