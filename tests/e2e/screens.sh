# SPDX-License-Identifier: GPL-3.0-or-later
# The intro card, the title menu and the story pages on a real display:
# the intro ends by itself, arrows move the highlight, Space on Start shows
# the seven pages one by one, a key with Esc held skips them, Esc in a game
# returns to the title and Esc there ends the program with status 0.  The
# game's clock runs at a quarter of the pace, so that a loaded machine's
# screenshots cannot miss the 2-second intro; the steps are the same.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
export E2E_SPEED=0.25

start_game
wait_window
wait_intro
expect_eq "$(canvas_pixel 0 0)" "0,0,0" "intro background"
expect_eq "$(canvas_colours 4 50 136 8 | tr '\n' ' ')" "0,0,0 100,100,100 " "intro text colours"
expect_eq "$(band_extent 40)" "none" "nothing above the intro line"
expect_eq "$(band_extent 60)" "none" "nothing below the intro line"

# Left alone, the intro ends by itself 60 steps (2 s of the game's clock)
# after it began, which was after the last look that found no game window.
poll_until 20 on_screen is_title || fail "the intro did not end by itself"
elapsed=$(since "$E2E_T_BEFORE") seen=$(since "$E2E_T_INTRO")
wait_title 4
awk -v t="$elapsed" -v x="$E2E_SPEED" 'BEGIN { exit !(t * x >= 1.95) }' ||
  fail "the title showed $elapsed s ($E2E_SPEED of the pace) after the game could have begun: the intro ended early"
echo "the intro ended by itself; the title showed $elapsed s after the game could have begun, $seen s after the intro was seen, at $E2E_SPEED of the pace"
expect_eq "$(title_selected)" 0 "Start highlighted on entry"
expect_eq "$(canvas_colours 8 45 64 8 | tr '\n' ' ')" "0,0,0 240,126,114 " "title text colours"

while read -r key item what; do
  press_until "$key" "$what" on_screen title_selected_is "$item"
done <<EOF2
Up 1 Up highlights Exit
Down 0 Down highlights Start
Down 1 Down highlights Exit
Up 0 Up highlights Start again
EOF2

start_story
read_story
abandon_game
# From the first page a key with Esc held leaves the story at once.
start_story
skip_story
abandon_game
leave_title
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output"
e2e_pass
