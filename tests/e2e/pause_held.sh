# SPDX-License-Identifier: GPL-3.0-or-later
# Pause held down with the keyboard repeating it: the game pauses once and
# stays paused while the key is held and after it is let go, until Pause is
# pressed again.  The library reports every repeat of this key as another
# press, and none of its releases.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
# The display's keyboard repeats a held key after 250 ms, 25 times a second.
xset r on
xset r rate 250 25

# Screenshots for $1 s, each of which must pass the check "$3"; $2 names them.
every_look() {
  local t0 looks=0 seconds=$1 what=$2
  shift 2
  t0=$(now_us)
  while [ $looks -lt 5 ] || within "$seconds" "$t0"; do
    on_screen "$@" || fail "$what: look $((looks + 1)) after $(since "$t0") s"
    looks=$((looks + 1))
  done
  echo "$what: $looks looks in $seconds s"
}

start_game
to_title
start_story
story_guard
# One hold of a key goes through every page: the repeats reach the game.
xdotool keydown n
wait_until 10 "the game after one long hold of a key in the story" on_screen is_game
xdotool keyup n
game_sleep 0.2

xdotool keydown Pause
wait_until 4 "the pause sign with Pause held" on_screen sign_shown
every_look 2 "the sign while Pause is held and repeated" sign_shown
xdotool keyup Pause
every_look 1 "the sign after Pause was let go" sign_shown
xdotool key Pause
wait_until 4 "the game resumed by a tap of Pause" on_screen no_sign
every_look 1 "no sign after the tap" no_sign
abandon_game
leave_title
e2e_pass
