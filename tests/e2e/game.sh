# SPDX-License-Identifier: GPL-3.0-or-later
# A whole game on a real display with a fixed clock: Start leads through the
# story into a game whose start cell, rocks and trees are those the replay
# tool lays out for the clock's seed; the player turns towards grass, steps
# onto new blood and plants a fork there; Esc returns to the title screen
# without the game-over screen.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
tool_beside_game replay brakmoor-replay
sheet_as_text

# Names what every grid cell of the last screenshot shows: a tile code drawn
# opaque, "P<dir>/<code>" for the player over a tile, or "?".  Cells under the
# score lines are left out.
read_cells() {
  canvas_as_text
  awk '
    function px(   i) { for (i = 2; i <= NF; i++) if ($i ~ /^#/) return toupper(substr($i, 2, 6)) }
    function xy(line, a) { split(substr(line, 1, index(line, ":") - 1), a, ",") }
    FNR == 1 { file++ }
    /^#/ { next }
    { xy($0, p); if (file == 1) S[p[1], p[2]] = px(); else C[p[1], p[2]] = px() }
    function opaque(cx, cy, code,   i, j, sx, sy) {
      sx = (code % 20) * 7; sy = int(code / 20) * 7
      for (j = 0; j < 7; j++) for (i = 0; i < 7; i++)
        if (C[cx * 7 + 3 + i, cy * 7 + j] != S[sx + i, sy + j]) return 0
      return 1
    }
    function masked(cx, cy, top, base,   i, j, tx, ty, bx, by, want) {
      tx = (top % 20) * 7; ty = int(top / 20) * 7; bx = (base % 20) * 7; by = int(base / 20) * 7
      for (j = 0; j < 7; j++) for (i = 0; i < 7; i++) {
        want = S[tx + i, ty + j]; if (want == "FF00FF") want = S[bx + i, by + j]
        if (C[cx * 7 + 3 + i, cy * 7 + j] != want) return 0
      }
      return 1
    }
    END {
      n = split("0 1 2 3 20 21 22 23 4 10 30 50 11 220 221 45", codes, " ")
      for (cy = 0; cy < 17; cy++) for (cx = 0; cx < 22; cx++) {
        if (cy <= 4 && cx <= 13) continue
        label = "?"
        for (k = 1; k <= n && label == "?"; k++) if (opaque(cx, cy, codes[k])) label = codes[k]
        for (d = 0; d < 4 && label == "?"; d++)
          for (k = 1; k <= n && label == "?"; k++)
            if (masked(cx, cy, 200 + d, codes[k])) label = "P" d "/" codes[k]
        print cx, cy, label
      }
    }' "$E2E_DIR/sheet.txt" "$E2E_DIR/canvas.txt" >"$E2E_DIR/cells.txt"
}
cell() { awk -v x="$1" -v y="$2" '$1 == x && $2 == y { print $3 }' "$E2E_DIR/cells.txt"; }

epoch=$(date -d '2026-03-01 12:00:00 UTC' +%s)
(cd "$E2E_ROOT" && exec faketime -f "@2026-03-01 12:00:00" "$E2E_BIN" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
E2E_GAME_PID=$!
to_title
start_story
read_story
# Enemies arrive from the first steps on; half of them are peasants.
peasant_shown() { shot; read_cells; grep -qE ' 2[0-3]$' "$E2E_DIR/cells.txt"; }
wait_until 5 "a peasant on the field" peasant_shown
cp "$E2E_DIR/cells.txt" "$E2E_DIR/start-cells.txt"

# The player stands on its fork on the start cell.
start=$(grep -E ' P[0-3]/45$' "$E2E_DIR/cells.txt")
[ -n "$start" ] || fail "no player on a fork: $(grep -c '?' "$E2E_DIR/cells.txt") unknown cells"
set -- $start
px=$1 py=$2
grep -q '?' "$E2E_DIR/cells.txt" && fail "cells that match no tile: $(grep '?' "$E2E_DIR/cells.txt" | sed -n 1,3p | tr '\n' ';')"

# Towards grass the player only turns (to a side it does not face yet).
# Grass beside the fork needs two turns (2 s) to become blood, so this comes
# first.
dx=(0 0 -1 1); dy=(-1 1 0 0); keys=(Up Down Left Right)
faces() { shot; read_cells; [ "$(cell "$1" "$2")" = "$3" ]; }
for d in 0 1 2 3; do
  if [ "$(cell $((px + dx[d])) $((py + dy[d])))" = 11 ] && [ "$(cell "$px" "$py")" != "P$d/45" ]; then
    press_until "${keys[d]}" "the player turned towards grass at $px,$py" faces "$px" "$py" "P$d/45"
    break
  fi
done

# Which second seeded the game: the one whose layout the screen shows.
match=""
for k in $(seq 0 40); do
  seed=$((epoch + k))
  printf '{"games":[{"seed":%d,"other_count0":0,"steps":[]}]}' "$seed" >"$E2E_DIR/s.json"
  "$replay" "$E2E_DIR/s.json" >"$E2E_DIR/level.json" || fail "the replay tool failed"
  # Ground per cell from the replay: "x y code" lines.
  sed -E 's/.*"tiles":\[(.*)\],"obstacles".*/\1/' "$E2E_DIR/level.json" | tr -d '[' | sed 's/\]$//' |
    awk -F'],' '{ for (x = 1; x <= NF; x++) { n = split($x, v, ","); for (y = 1; y <= n; y++) print x - 1, y - 1, v[y] } }' \
      >"$E2E_DIR/ground.txt"
  if awk 'NR == FNR { g[$1, $2] = $3; next }
          { want = g[$1, $2]; got = $3
            if (want == 4) { if (got !~ /^P[0-3]\/45$/) bad++ }
            else if (want == 220 || want == 221 || want == 11) { if (got != want && got !~ /^(0|1|2|3|20|21|22|23)$/) bad++ }
            else bad++ }
          END { exit bad > 0 }' "$E2E_DIR/ground.txt" "$E2E_DIR/start-cells.txt"; then
    [ -z "$match" ] || fail "seeds $match and $seed both fit the screen"
    match=$seed
  fi
done
[ -n "$match" ] || fail "no seed from the fixed clock lays out the level shown"
rocks=$(awk '$3 == 220 || $3 == 221' "$E2E_DIR/ground.txt" | wc -l)
echo "level of seed $match: player at $px,$py, $rocks rocks and trees"

# Wait for blood beside the player, then step onto it.
blood_beside() {
  local d
  shot; read_cells
  for d in 0 1 2 3; do
    case "$(cell $((px + dx[d])) $((py + dy[d])))" in
      10|30|50) target=$d; return 0 ;;
    esac
  done
  return 1
}
target=""
wait_until 40 "blood beside the player" blood_beside
nx=$((px + dx[target])) ny=$((py + dy[target]))
press_until "${keys[target]}" "the player on a new fork at $nx,$ny after stepping onto blood" \
  faces "$nx" "$ny" "P$target/45"
# The start cell keeps its fork, unless new blood has since enclosed it.
case "$(cell "$px" "$py")" in
  45|4) ;;
  *) fail "the start cell shows $(cell "$px" "$py") after the step" ;;
esac

abandon_game
leave_title
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output (no game-over screen)"
e2e_pass
