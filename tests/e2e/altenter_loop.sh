# SPDX-License-Identifier: GPL-3.0-or-later
# The loop a run began with stays across Alt+Enter: begun in a window, the
# game rests between ticks also in full screen after Alt+Enter, taking a
# small share of a core there (the loop that never rests takes all of one),
# and the menu still answers its keys.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
start_wm

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$E2E_GAME_PID/stat"; }
# The share of one core the game took over $1 seconds.
cpu_share() {
  local t0 c0 c1 us
  c0=$(cpu_ticks) t0=$(now_us)
  sleep "$1"
  c1=$(cpu_ticks) us=$(($(now_us) - t0))
  awk -v c=$((c1 - c0)) -v hz="$hz" -v us="$us" 'BEGIN { printf "%.2f", c / hz / (us / 1e6) }'
}
window_picture_is_title() {
  xwd -id "$(game_id)" -silent | convert xwd:- "$E2E_DIR/shot.png" 2>/dev/null
  E2E_SCALE=3 is_title
}

start_game "$E2E_ROOT" --window
wait_window
poll_until 10 window_state_is "480x360 IsViewable" || expect_eq "$(window_state)" "480x360 IsViewable" "the window"
xdotool key x
wait_until 20 "the title in the window" window_picture_is_title
xdotool keydown alt key Return keyup alt
poll_until 5 window_state_is "480x360 IsUnMapped" || expect_eq "$(window_state)" "480x360 IsUnMapped" "after Alt+Enter"
wait_title 5 "in full screen"
share=$(cpu_share 2)
echo "full screen after Alt+Enter from a window: $share of a core"
awk -v s="$share" 'BEGIN { exit !(s < 0.3) }' || fail "the game took $share of a core in full screen: it does not rest"
press_until Down "Exit highlighted in full screen" on_screen title_selected_is 1
leave_title
e2e_pass
