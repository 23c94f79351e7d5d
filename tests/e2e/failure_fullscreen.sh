# SPDX-License-Identifier: GPL-3.0-or-later
# A display that refuses full screen: Allegro's configuration names the DGA 2
# full-screen driver, which this X server cannot give (it lacks the DGA
# extension).  The game then opens a 640x480 window and plays as usual.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# "WIDTHxHEIGHT state" of the game's own window (class brakmoor).
game_window() {
  local id
  id=$(xdotool search --class brakmoor | sed -n 1p) || true
  xwininfo -id "$id" | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } /Map State:/ { s = $3 }
                            END { print w "x" h " " s }'
}

play_and_leave() {
  to_title
  echo "$1 $(game_window)" >>"$E2E_DIR/windows.log"
  press_until Up "$1: Up highlighting Exit" on_screen title_selected_is 1
  leave_title "$1"
}

# Full screen as usual: the game's own window stays unmapped behind the
# full-screen one.
start_game
play_and_leave "full screen"
grep -qx "full screen 320x200 IsUnMapped" "$E2E_DIR/windows.log" || fail "not full screen: $(cat "$E2E_DIR/windows.log")"

printf '[graphics]\ngfx_card = DGA2\n' >"$E2E_DIR/.allegrorc"
start_game
play_and_leave "refused"
grep -qx "refused 640x480 IsViewable" "$E2E_DIR/windows.log" || fail "no 640x480 window: $(cat "$E2E_DIR/windows.log")"
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output in a window"

e2e_pass
