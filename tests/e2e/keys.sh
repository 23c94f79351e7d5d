# SPDX-License-Identifier: GPL-3.0-or-later
# Keys of the player's choice, from the settings file, on the real binary:
# on the title the chosen Down and Up move the highlight, and the arrows still
# do; a key given to two entries, a name the game does not know and a key
# that is the game's own for something else each cost one line on standard
# error and change nothing else; the file is left as the player wrote it.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
config="$HOME/.config/brakmoor"
mkdir -p "$config"
printf '[brakmoor]\nkey_up = w\nkey_down = s\nkey_left = s\nkey_right = bogus\nkey_mute = p\n' >"$config/settings.cfg"
cp "$config/settings.cfg" "$E2E_DIR/written.cfg"

start_game
to_title
press_until s "Exit highlighted by the chosen Down" on_screen title_selected_is 1
press_until w "Start highlighted by the chosen Up" on_screen title_selected_is 0
press_until Down "Exit highlighted by the arrow beside it" on_screen title_selected_is 1
press_until Up "Start highlighted by the arrow" on_screen title_selected_is 0
leave_title
expect_eq "$(wait_exit 5)" 0 "exit status"
expect_eq "$(cat "$E2E_DIR/stderr")" "$(printf '%s\n' \
  "brakmoor: the settings file $config/settings.cfg: key_right = 'bogus' is not a letter, a digit, pad0 to pad9, pad/, pad*, padenter, up, down, left or right; its default holds" \
  "brakmoor: ignored key_left = s in the settings file: s is already chosen for key_down" \
  "brakmoor: ignored key_mute = p in the settings file: p is the game's own key for pause")" "standard error"
cmp -s "$config/settings.cfg" "$E2E_DIR/written.cfg" || fail "the settings file was rewritten: $(cat "$config/settings.cfg")"
e2e_pass
