# SPDX-License-Identifier: GPL-3.0-or-later
# The best games of a folder of golden recordings, one of them renamed to
# a name that claims the highest score: --best lists them in the order of
# the scores their traces end on, passes over a file of three games with one
# line, and tells an empty folder how to record.  B on the title shows the
# same list, the very picture the screenshot tool draws of the folder; Down
# and Space watch the second best to its game-over screen, the one the tool
# draws of that recording; Esc goes back to the title, and Esc there ends
# the program.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tool_beside_game screenshots brakmoor-screenshots
export XDG_DATA_HOME="$E2E_DIR/data" XDG_CACHE_HOME="$E2E_DIR/cache" TZ=UTC
replays="$XDG_DATA_HOME/brakmoor/replays"
golden="$E2E_ROOT/tests/golden"
lying=20990101-000000-score-9999-size-9999-max-9999.json

mkdir -p "$replays"
for g in long lost300 murder shrinkage backtoback; do cp "$golden/$g.json" "$replays/"; done
cp "$golden/esc.json" "$replays/$lying"
touch -d '2026-12-18 21:30 UTC' "$replays"/*

# The order the golden traces give: the kills on each one's last line.
for g in long lost300 murder shrinkage esc; do
  trace=$(ls "$golden/$g".*.jsonl)
  kills=$(tail -1 "$trace" | sed -E 's/.*"kills":([0-9]+).*/\1/')
  name=$g.json
  [ $g = esc ] && name=$lying
  echo "$kills $name"
done | sort -k1,1nr | awk '{ print $2 }' >"$E2E_DIR/wanted"

"$E2E_BIN" --best >"$E2E_DIR/best" 2>"$E2E_DIR/best.err" || fail "--best exited with status $?"
tail -n +2 "$E2E_DIR/best" | awk '{ print $NF }' >"$E2E_DIR/listed"
diff "$E2E_DIR/wanted" "$E2E_DIR/listed" >&2 || fail "--best lists the games out of their real order"
expect_eq "$(awk '{ print $1, $2 }' "$E2E_DIR/best" | tr '\n' ' ')" \
  "rank score 1 543 2 312 3 27 4 26 5 3 " "ranks and scores of --best"
expect_eq "$(wc -l <"$E2E_DIR/best.err")" 1 "lines on standard error of --best"
grep -F "backtoback.json: a replay holds one game, not 3" "$E2E_DIR/best.err" >/dev/null ||
  fail "standard error of --best: $(cat "$E2E_DIR/best.err")"
XDG_DATA_HOME="$E2E_DIR/none" "$E2E_BIN" --best >"$E2E_DIR/none.out" || fail "--best on a missing folder"
grep -e "--record" "$E2E_DIR/none.out" >/dev/null && grep "record = yes" "$E2E_DIR/none.out" >/dev/null ||
  fail "--best on a missing folder says: $(cat "$E2E_DIR/none.out")"

# The pictures to expect, drawn headless: the list from an index of the
# tool's own, so that the game's screen reads the folder itself.
mkdir "$E2E_DIR/headless"
XDG_CACHE_HOME="$E2E_DIR/toolcache" "$screenshots" --best "$E2E_DIR/headless" 2>/dev/null || fail "screenshot tool --best"
(cd "$E2E_ROOT" && "$screenshots" "$golden/lost300.json" 0 "$E2E_DIR/headless") || fail "screenshot tool"
steps=$(grep -o '"[UDLRE]*"' "$golden/lost300.json" | wc -l)
rm -rf "$XDG_CACHE_HOME"

is_best() { is_title && canvas_colours 8 1 80 8 | grep -x '240,126,114' >/dev/null; }
best_row() { pixel_is 8 $((21 + 8 * $1)) "255,255,255"; }
best_drawn() { same "$E2E_DIR/shot.png" "$E2E_DIR/headless/best.bmp"; }

E2E_SPEED=10 start_game "$E2E_ROOT"
to_title
press_until b "the best-games screen after B on the title" on_screen is_best
wait_until 20 "the best-games screen as the tool draws it" on_screen best_drawn
[ -s "$XDG_CACHE_HOME/brakmoor/best.json" ] || fail "the screen kept no index of what it read"
press_until Down "the second row highlighted after Down" on_screen best_row 1
xdotool keydown space
wait_until 10 "the playback after Space" on_screen is_game
xdotool keyup space
freeze_on_gameover "$steps"
same "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" ||
  fail "the chosen game's game-over screen differs from lost300's: $(compare -metric AE "$E2E_DIR/shot.png" "$E2E_DIR/headless/gameover.bmp" null: 2>&1) pixels"
kill -CONT "$E2E_GAME_PID"
wait_until 20 "the best-games screen again after the playback" on_screen is_best
best_row 1 || fail "the row watched is no longer highlighted"
press_until Escape "the title after Esc on the best-games screen" on_screen eval 'is_title && ! is_best'
leave_title
expect_eq "$(grep -c "passed over" "$E2E_DIR/stderr")" 1 "files passed over on standard error, the folder read once"
[ -z "$(ls -A "$replays" | grep -vxF -e "$lying" -e long.json -e lost300.json -e murder.json -e shrinkage.json -e backtoback.json)" ] ||
  fail "the replay folder changed: $(ls -A "$replays")"
e2e_pass
