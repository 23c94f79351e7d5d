# SPDX-License-Identifier: GPL-3.0-or-later
# Alt+Enter under a window manager: from the 640x480 full screen to a window
# and back, on the title screen and in a game, with the game going on and the
# choice kept in the settings file; on a story page it does not turn the page.
# F11 does the same as Alt+Enter.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
start_wm
settings="$E2E_DIR/.config/brakmoor/settings.cfg"

alt_enter() { xdotool keydown alt key Return keyup alt; sleep 1; }
f11() { xdotool key F11; }
# In the window (3x at 640x480): canvas pixel (x, y) of the window's picture.
window_pixel() {
  xwd -id "$(game_id)" -silent | convert xwd:- "$E2E_DIR/window.png" 2>/dev/null
  convert "$E2E_DIR/window.png" -format "%[fx:int(255*p{$(($1 * 3 + 1)),$(($2 * 3 + 1))}.r)],%[fx:int(255*p{$(($1 * 3 + 1)),$(($2 * 3 + 1))}.g)],%[fx:int(255*p{$(($1 * 3 + 1)),$(($2 * 3 + 1))}.b)]" info:
}
# The game's picture, full screen or in the window, into $1 (for game_answers).
screen_picture() { shot; cp "$E2E_DIR/shot.png" "$1"; }
window_picture() { xwd -id "$(game_id)" -silent | convert xwd:- "$1" 2>/dev/null; }

start_game
to_title

# The title: to a window of the largest fitting scale, the menu answering there.
alt_enter
poll_until 5 window_state_is "480x360 IsViewable" || expect_eq "$(window_state)" "480x360 IsViewable" "after Alt+Enter on the title"
# The file is written off the main thread: the check waits for it.
settings_say() { [ "$(cat "$settings" 2>/dev/null)" = "$(printf '[brakmoor]\ndisplay = %s' "$1")" ]; }
poll_until 5 settings_say window || expect_eq "$(cat "$settings")" "$(printf '[brakmoor]\ndisplay = window')" "settings after the switch to a window"
expect_eq "$(window_pixel 0 0)" "255,0,0" "the title in the window"
window_pixel_is() { [ "$(window_pixel "$1" "$2")" = "$3" ]; }
press_until Down "Exit highlighted in the window" window_pixel_is 90 89 "255,255,255"
press_until Up "Start highlighted in the window" window_pixel_is 98 67 "255,255,255"
alt_enter
poll_until 5 window_state_is "480x360 IsUnMapped" || expect_eq "$(window_state)" "480x360 IsUnMapped" "after Alt+Enter back"
poll_until 5 settings_say fullscreen || expect_eq "$(cat "$settings")" "$(printf '[brakmoor]\ndisplay = fullscreen')" "settings after the switch back"
shot; expect_eq "$(title_selected)" 0 "Start still highlighted in full screen"

# A story page: Alt+Enter and F11 are no key press, the page stays.
start_story
alt_enter
poll_until 5 window_state_is "480x360 IsViewable" || expect_eq "$(window_state)" "480x360 IsViewable" "after Alt+Enter on the story"
f11
poll_until 5 window_state_is "480x360 IsUnMapped" || expect_eq "$(window_state)" "480x360 IsUnMapped" "after F11 on the story"
shot; expect_eq "$(story_page)" 0 "the story page after Alt+Enter and F11"

# A game: it goes on in the window and again in full screen.
skip_story
game_answers "the game before the switch" screen_picture
f11
poll_until 5 window_state_is "480x360 IsViewable" || expect_eq "$(window_state)" "480x360 IsViewable" "after F11 in a game"
game_answers "the game in the window" window_picture
f11
poll_until 5 window_state_is "480x360 IsUnMapped" || expect_eq "$(window_state)" "480x360 IsUnMapped" "after F11 back in the game"
game_answers "the game after the switch back" screen_picture
abandon_game
leave_title
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output"
e2e_pass
