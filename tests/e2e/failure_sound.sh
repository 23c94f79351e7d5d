# SPDX-License-Identifier: GPL-3.0-or-later
# No sound device: with ALSA pointing at a card that does not exist the game
# runs silent, shows nothing and says so in one line of its own on standard
# error; with the ALSA driver demanded by Allegro's configuration the sound
# error is shown once, through the message box, the same line follows, and
# the game still runs; with sound turned off there, nothing is said.  Each
# time Esc ends it normally.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

cat >"$E2E_DIR/nocard.conf" <<AC
pcm.!default { type hw card 7 }
ctl.!default { type hw card 7 }
AC
export ALSA_CONFIG_PATH="$E2E_DIR/nocard.conf"

# Runs the intro and the title screen, then leaves with Esc.
run_through() {
  start_game
  to_title
  press_until Down "$1: Down highlighting Exit" on_screen title_selected_is 1
  leave_title "$1"
  expect_eq "$(cat "$E2E_DIR/stdout")" "" "$1: standard output"
}

silent_line="Brakmoor: no sound device; playing silently"
run_through "no card"
[ ! -s "$E2E_DIR/messages.log" ] || fail "a message was shown with no card: $(cat "$E2E_DIR/messages.log")"
[ ! -e "$E2E_DIR/audio.wav" ] || fail "sound was written somewhere with no card"
expect_eq "$(grep -c "^Brakmoor:" "$E2E_DIR/stderr")" 1 "the game's own lines on standard error with no card"
expect_eq "$(grep "^Brakmoor:" "$E2E_DIR/stderr")" "$silent_line" "the game's line with no card"

printf '[sound]\ndigi_card = ALSA\n' >"$E2E_DIR/.allegrorc"
run_through "ALSA demanded"
expect_eq "$(grep -c 'Error initialising sound system' "$E2E_DIR/messages.log")" 1 "sound error messages shown"
expect_eq "$(grep "^Brakmoor:" "$E2E_DIR/stderr")" "$silent_line" "the game's line with the ALSA driver demanded"

# Sound turned off by the library's configuration is the player's choice: nothing said.
printf '[sound]\ndigi_card = 0\n' >"$E2E_DIR/.allegrorc"
run_through "sound off"
[ ! -s "$E2E_DIR/stderr" ] || fail "standard error with sound turned off: $(cat "$E2E_DIR/stderr")"
e2e_pass
