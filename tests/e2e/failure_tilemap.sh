# SPDX-License-Identifier: GPL-3.0-or-later
# A tile sheet the game cannot use, whether missing, empty, cut short, not a
# BMP at all, smaller than 140x84, or a damaged file that once crashed the
# library's reader: standard output says exactly "BORKED", the game screen is
# drawn in flat colours, no message is shown, and Esc still ends the program.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# Every colour the flat drawing uses: ground kinds, bodies, enemies, forks,
# the player, and white for the score lines.
flat="0,0,0 40,120,40 150,0,0 120,120,120 0,70,0 90,40,40 110,70,50 60,60,230 230,200,60 200,200,200 255,255,255 255,0,255"


# Copies the repository's data files into a fresh directory and damages the sheet.
data_dir() {
  local dir="$E2E_DIR/$1"
  mkdir -p "$dir"
  cp -r "$E2E_ROOT/bmp" "$E2E_ROOT/xm" "$dir/"
  echo "$dir"
}

sheet="$E2E_ROOT/bmp/tilemap.bmp"
for case in missing empty truncated png 70x42 rle8-row-past-bitmap; do
  dir=$(data_dir "$case")
  target="$dir/bmp/tilemap.bmp"
  case $case in
    missing) rm "$target" ;;
    empty) : >"$target" ;;
    truncated) head -c $(($(stat -c %s "$sheet") / 2)) "$sheet" >"$target" ;;
    png) convert "$sheet" "png:$target" ;;
    *) cp "$E2E_ROOT/tests/data/tilemap-$case.bmp" "$target" ;;
  esac
  start_game "$dir"
  to_title
  start_story
  skip_story
  shot
  # Below the score lines the grid shows only the flat colours, grass among them.
  colours=$(canvas_colours 3 40 154 78)
  grep -qx "40,120,40" <<<"$colours" || fail "$case: no flat grass on the game screen: $(echo $colours)"
  for c in $colours; do
    case " $flat " in *" $c "*) ;; *) fail "$case: colour $c on the game screen is not a flat colour" ;; esac
  done
  abandon_game
  leave_title "$case"
  expect_eq "$(cat "$E2E_DIR/stdout")" "BORKED" "$case: standard output"
  [ ! -s "$E2E_DIR/messages.log" ] || fail "$case: a message was shown: $(cat "$E2E_DIR/messages.log")"
done
e2e_pass
