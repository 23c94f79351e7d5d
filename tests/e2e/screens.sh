# The intro card, the title menu and the story pages on a real display:
# the intro ends by itself, arrows move the highlight, Space on Start shows
# the seven pages one by one, Esc on the title ends the program with status 0.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

start_game
wait_window
wait_intro
expect_eq "$(canvas_pixel 0 0)" "0,0,0" "intro background"
expect_eq "$(canvas_colours 4 50 136 8 | tr '\n' ' ')" "0,0,0 100,100,100 " "intro text colours"
expect_eq "$(band_extent 40)" "none" "nothing above the intro line"
expect_eq "$(band_extent 60)" "none" "nothing below the intro line"
seen=$SECONDS

wait_pixel 0 0 "255,0,0" 6
elapsed=$((SECONDS - seen))
[ $elapsed -ge 1 ] || fail "the intro ended after $elapsed s, expected about 2"
expect_eq "$(title_selected)" 0 "Start highlighted on entry"
expect_eq "$(canvas_colours 8 45 64 8 | tr '\n' ' ')" "0,0,0 240,126,114 " "title text colours"

hold Up
shot; expect_eq "$(title_selected)" 1 "Up highlights Exit"
hold Down
shot; expect_eq "$(title_selected)" 0 "Down highlights Start"
hold Down
shot; expect_eq "$(title_selected)" 1 "Down highlights Exit"
hold Up
shot; expect_eq "$(title_selected)" 0 "Up highlights Start again"

hold space
sleep 0.3
for page in 0 1 2 3 4 5 6; do
  shot
  expect_eq "$(story_page)" "$page" "story page"
  [ $page -lt 6 ] && { xdotool key n; sleep 0.3; }
done

# A key with Esc down leaves the story at once for the game; Esc there
# abandons it and returns to the title.
xdotool keydown Escape sleep 0.1 key n sleep 0.2 keyup Escape
sleep 0.4
shot
case "$(story_page)" in none*) ;; *) fail "the story did not end on a key with Esc down" ;; esac
hold Escape
wait_pixel 0 0 "255,0,0" 3

hold Escape
status=$(wait_exit 5)
expect_eq "$status" 0 "exit status after Esc on the title"
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output"
e2e_pass
