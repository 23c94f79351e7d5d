# Alt+Enter under a window manager: from the 640x480 full screen to a window
# and back, on the title screen and in a game, with the game going on and the
# choice kept in the settings file; on a story page it does not turn the page.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
start_wm
settings="$E2E_DIR/.config/brakmoor/settings.cfg"

alt_enter() { xdotool keydown alt key Return keyup alt; sleep 1; }
# In the window (3x at 640x480): canvas pixel (x, y) of the window's picture.
window_pixel() {
  xwd -id "$(game_id)" -silent | convert xwd:- "$E2E_DIR/window.png" 2>/dev/null
  convert "$E2E_DIR/window.png" -format "%[fx:int(255*p{$(($1 * 3 + 1)),$(($2 * 3 + 1))}.r)],%[fx:int(255*p{$(($1 * 3 + 1)),$(($2 * 3 + 1))}.g)],%[fx:int(255*p{$(($1 * 3 + 1)),$(($2 * 3 + 1))}.b)]" info:
}
# Waits up to 4 s for the full-screen picture to change from the last screenshot.
wait_change() {
  cp "$E2E_DIR/shot.png" "$E2E_DIR/before.png"
  local i
  for i in $(seq 1 20); do
    sleep 0.2
    shot
    [ "$(compare -metric AE "$E2E_DIR/before.png" "$E2E_DIR/shot.png" null: 2>&1)" != 0 ] && return 0
  done
  fail "$1: the picture stood still"
}

start_game
to_title

# The title: to a window of the largest fitting scale, the menu answering there.
alt_enter
poll_until 5 window_state_is "480x360 IsViewable" || expect_eq "$(window_state)" "480x360 IsViewable" "after Alt+Enter on the title"
expect_eq "$(cat "$settings")" "$(printf '[brakmoor]\ndisplay = window')" "settings after the switch to a window"
expect_eq "$(window_pixel 0 0)" "255,0,0" "the title in the window"
window_pixel_is() { [ "$(window_pixel "$1" "$2")" = "$3" ]; }
press_until Down "Exit highlighted in the window" window_pixel_is 90 89 "255,255,255"
press_until Up "Start highlighted in the window" window_pixel_is 98 67 "255,255,255"
alt_enter
poll_until 5 window_state_is "480x360 IsUnMapped" || expect_eq "$(window_state)" "480x360 IsUnMapped" "after Alt+Enter back"
expect_eq "$(cat "$settings")" "$(printf '[brakmoor]\ndisplay = fullscreen')" "settings after the switch back"
shot; expect_eq "$(title_selected)" 0 "Start still highlighted in full screen"

# A story page: Alt+Enter twice is no key press, the page stays.
start_story
alt_enter
alt_enter
shot; expect_eq "$(story_page)" 0 "the story page after Alt+Enter twice"

# A game: it goes on in the window and again in full screen.
skip_story
shot; wait_change "the game before the switch"
alt_enter
poll_until 5 window_state_is "480x360 IsViewable" || expect_eq "$(window_state)" "480x360 IsViewable" "after Alt+Enter in a game"
xwd -id "$(game_id)" -silent | convert xwd:- "$E2E_DIR/w1.png"
sleep 2
xwd -id "$(game_id)" -silent | convert xwd:- "$E2E_DIR/w2.png"
[ "$(compare -metric AE "$E2E_DIR/w1.png" "$E2E_DIR/w2.png" null: 2>&1)" != 0 ] || fail "the game stood still in the window"
alt_enter
poll_until 5 window_state_is "480x360 IsUnMapped" || expect_eq "$(window_state)" "480x360 IsUnMapped" "after Alt+Enter back in the game"
shot; wait_change "the game after the switch back"
abandon_game
leave_title
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output"
e2e_pass
