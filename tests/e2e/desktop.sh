# SPDX-License-Identifier: GPL-3.0-or-later
# Full screen at the desktop's own resolution: at 1920x1080 the canvas is
# enlarged 9 times to 1440x1080 at 240,0, each canvas pixel a sharp 9x9
# square, on black.  The title screen must be the recorded one, pixel for pixel.
# This display has no 640x480 mode, so full screen with no option is the
# same, and so is the full screen that Alt+Enter gives from a window; after
# each switch the game's window has the keyboard focus.
E2E_SCREEN=1920x1080x24
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

expect_eq "$(xrandr | awk '/^ +[0-9]+x[0-9]+ / { print $1 }')" 1920x1080 "the display's modes"

convert "$E2E_ROOT/docs/screen-title.png" -sample 25% -scale 900% "$E2E_DIR/expected.png"
title_shown() {
  shot
  convert "$E2E_DIR/shot.png" -crop 1440x1080+240+0 +repage "$E2E_DIR/picture.png"
  [ "$(compare -metric AE "$E2E_DIR/picture.png" "$E2E_DIR/expected.png" null: 2>&1)" = 0 ]
}
# The title enlarged 9 times in the middle, black on either side ($1 names the case).
title_at_9x() {
  poll_until 20 title_shown ||
    expect_eq "$(compare -metric AE "$E2E_DIR/picture.png" "$E2E_DIR/expected.png" null: 2>&1 || true)" 0 \
      "$1: pixels differing from the title screen enlarged 9 times"
  for border in 240x1080+0+0 240x1080+1680+0; do
    expect_eq "$(convert "$E2E_DIR/shot.png" -crop "$border" +repage -format '%k %[fx:maxima.r]' info:)" "1 0" \
      "$1: the border $border is all black"
  done
}

for option in --desktop ""; do
  start_game "$E2E_ROOT" $option
  wait_window
  xdotool key x  # ends the intro if it already shows; it ends by itself otherwise
  title_at_9x "${option:-no option}"
  sleep 0.1
  leave_title "${option:-no option}"
done

# Alt+Enter under a window manager, from a window (8x) to full screen and back.
start_wm
alt_enter() { xdotool keydown alt key Return keyup alt; }
# Whether the keyboard focus is on a window of the game's own connection (its
# full-screen window or its managed one): Xvfb gives each client's windows
# ids above a base of its own, the bits over the resource mask 0x1fffff.
focus_on_game() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ $((focus >> 21)) = $(($(game_id) >> 21)) ]
}
in_window() { xwd -id "$(game_id)" -silent | convert xwd:- "$E2E_DIR/shot.png" 2>/dev/null; E2E_SCALE=8 "$@"; }
start_game "$E2E_ROOT" --window
wait_window
poll_until 10 window_state_is "1280x960 IsViewable" || expect_eq "$(window_state)" "1280x960 IsViewable" "the window"
xdotool key x
wait_until 20 "the title in the window" in_window is_title
alt_enter
title_at_9x "after Alt+Enter from the window"
wait_until 5 "the focus on the game in full screen" focus_on_game
alt_enter
poll_until 5 window_state_is "1280x960 IsViewable" || expect_eq "$(window_state)" "1280x960 IsViewable" "after Alt+Enter back"
wait_until 5 "the focus on the game's window" focus_on_game
press_until Down "Exit highlighted in the window" in_window title_selected_is 1
leave_title "in the window"
e2e_pass
