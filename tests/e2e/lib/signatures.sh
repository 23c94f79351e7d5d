# SPDX-License-Identifier: GPL-3.0-or-later
# Screen signatures: what the screen shows, read from screenshots (the intro,
# the title and its highlighted item, each story page, the game, the game-over
# screen, single pixels and colours), the game window's size and state, and
# the sound written to the capture file; and the waits until one shows.
# Nothing here presses a key.  Sourced by lib.sh.

shot() {
  xwd -root -display "$DISPLAY" -silent | convert xwd:- "$E2E_DIR/shot.png" 2>/dev/null
}

# The colour of canvas pixel (x, y) in the last screenshot, as r,g,b; the
# canvas is drawn E2E_SCALE times enlarged (4 in full screen).
E2E_SCALE=4
canvas_pixel() {
  local x=$(($1 * E2E_SCALE + E2E_SCALE / 2)) y=$(($2 * E2E_SCALE + E2E_SCALE / 2))
  convert "$E2E_DIR/shot.png" -format "%[fx:int(255*p{$x,$y}.r)],%[fx:int(255*p{$x,$y}.g)],%[fx:int(255*p{$x,$y}.b)]" info:
}

# The distinct colours in a canvas rectangle (x, y, w, h) of the last screenshot.
canvas_colours() {
  convert "$E2E_DIR/shot.png" -crop "$(($3 * 4))x$(($4 * 4))+$(($1 * 4))+$(($2 * 4))" +repage \
    -unique-colors -depth 8 txt:- | tail -n +2 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+)\).*/\1,\2,\3/' | sort -u
}

# The pause sign, a white frame round black with white text 64x16 on the
# canvas: its place on the last screenshot, "48 100" below every screen's
# text or "92 12" at the top right when the player's figure stands below;
# fails without a sign.
sign_place() {
  local p
  for p in "48 100" "92 12"; do
    # shellcheck disable=SC2086
    [ "$(canvas_colours $p 64 16 | tr '\n' ' ')" = "0,0,0 255,255,255 " ] && { echo "$p"; return 0; }
  done
  return 1
}
sign_shown() { sign_place >/dev/null; }
no_sign() { ! sign_shown; }

# Takes a screenshot, then runs the check "$@" on it.
on_screen() { shot; "$@"; }
pixel_is() { [ "$(canvas_pixel "$1" "$2")" = "$3" ]; }

# Polls screenshots until canvas pixel (x, y) has colour $3, for up to $4 seconds.
wait_pixel() {
  poll_until "$4" on_screen pixel_is "$1" "$2" "$3" ||
    fail "canvas pixel $1,$2 is $(canvas_pixel "$1" "$2"), waited $4 s for $3"
}

# The game's window, and its "WIDTHxHEIGHT state" (IsViewable, IsUnMapped).
# xdotool's search gives up when any window (xlogo's, the window manager's)
# vanishes during its walk, so it is asked again.
game_id() {
  local id i
  for i in $(seq 1 40); do
    id=$(xdotool search --class brakmoor 2>/dev/null | sed -n 1p) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}
window_state() {
  xwininfo -id "$(game_id)" | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } /Map State:/ { s = $3 }
                                    END { print w "x" h " " s }'
}
window_state_is() { [ "$(window_state)" = "$1" ]; }

# Sound: whether the game's goes to the capture file (a sanitizer build turns
# it off with an allegro.cfg beside the game), and a wait until that file
# holds $1 bytes (none when the sound is off).  The sink takes sound faster
# than it plays, so bytes, not seconds, say how much was played.
sound_on() { [ ! -f "$(dirname "$E2E_BIN")/allegro.cfg" ]; }
sound_taken() { [ "$(stat -c %s "$E2E_DIR/audio.wav" 2>/dev/null || echo 0)" -ge "$1" ]; }
wait_sound() { sound_on || return 0; wait_until 20 "${2:-}${2:+: }$1 bytes of sound" sound_taken "$1"; }
# A wait until the capture holds $1 more seconds of sound than now, at the
# rate its WAV header gives: what a screen has played while it showed.
wait_more_sound() {
  sound_on || return 0
  wait_sound 44 "${2:-}"
  local now rate
  now=$(stat -c %s "$E2E_DIR/audio.wav")
  rate=$(od -An -tu4 -j28 -N4 "$E2E_DIR/audio.wav" | tr -d ' ')
  [ "${rate:-0}" -gt 0 ] || fail "${2:-}${2:+: }no byte rate in the capture's header"
  wait_sound "$(awk -v n="$now" -v r="$rate" -v s="$1" 'BEGIN { printf "%d", n + r * s }')" "${2:-}"
}

# Waits up to 10 s for the intro card's first frame; E2E_T_INTRO is when it was seen.
wait_intro() {
  poll_until 10 on_screen is_intro || fail "the intro card never showed"
  E2E_T_INTRO=$(now_us)
}

# The screen as "intro", "title" or "other", from one xwd read by perl: far
# quicker than a screenshot through ImageMagick, for the tests that time how
# soon a screen shows.  The intro: a black corner and its grey text on canvas
# rows 50 to 57; the title: a red corner.
quick_screen() {
  xwd -root -silent | perl -e '
    binmode STDIN; local $/; my $d = <STDIN>;
    my @h = unpack("N25", $d);
    my $px = sub {
      my ($x, $y) = map { $_ * 4 + 2 } @_;
      my $p = unpack($h[7] ? "N" : "V", substr($d, $h[0] + $h[19] * 12 + $y * $h[12] + $x * $h[11] / 8, 4));
      join ",", map { my ($m, $s) = ($_, 0); $s++ until ($m >> $s) & 1; ($p & $m) >> $s } @h[14, 15, 16];
    };
    my $corner = $px->(0, 0);
    if ($corner eq "255,0,0") { print "title\n"; exit }
    if ($corner eq "0,0,0") {
      for my $y (50 .. 57) { for my $x (4 .. 139) { if ($px->($x, $y) eq "100,100,100") { print "intro\n"; exit } } }
    }
    print "other\n";'
}
quick_screen_is() { [ "$(quick_screen)" = "$1" ]; }

# Screen signatures, read from the last screenshot.
is_intro() {
  [ "$(canvas_pixel 0 0)" = "0,0,0" ] && canvas_colours 4 50 136 8 | grep -x '100,100,100' >/dev/null
}
# The title is red from its first canvas row to its last: a screenshot taken
# while the picture is being put up can still hold the one before below it.
is_title() {
  [ "$(canvas_pixel 0 0)" = "255,0,0" ] && [ "$(canvas_pixel 159 119)" = "255,0,0" ]
}
is_intro_or_title() { is_title || is_intro; }
# The highlighted title item: 0 Start, 1 Exit (its cell has a white background).
title_selected() {
  if [ "$(canvas_pixel 98 67)" = "255,255,255" ]; then echo 0
  elif [ "$(canvas_pixel 90 89)" = "255,255,255" ]; then echo 1
  else echo none; fi
}
# "xmin xmax" in canvas columns of the non-black pixels on canvas rows
# y..y+7 of the last screenshot, or "none".
band_extent() {
  local box
  box=$(convert "$E2E_DIR/shot.png" -crop "640x32+0+$(($1 * 4))" +repage -bordercolor black -border 1 \
        -trim -format '%w %h %X %Y' info: 2>/dev/null)
  set -- $box
  if [ "${1:-1}" -le 1 ] && [ "${2:-1}" -le 1 ]; then echo none; return; fi
  local x0=$((${3#+} - 1))
  echo "$((x0 / 4)) $(((x0 + $1 - 1) / 4))"
}

# A text line on rows y..y+7 as "x0:chars" (characters counted from the glyphs'
# extent), or "none".
text_line() {
  local e
  e=$(band_extent "$1")
  [ "$e" = none ] && { echo none; return; }
  set -- $e
  echo "$1:$(( ($2 - $1 + 8) / 8 ))"
}

# Each story page's text_line of rows 50, 60, 70 and 80, a page a line, as
# the game draws them (brakmoor-story-lines), read once.
E2E_STORY=""
story_lines() {
  [ -z "$E2E_STORY" ] || return 0
  local tool
  tool_beside_game tool brakmoor-story-lines
  E2E_STORY=$("$tool") || fail "brakmoor-story-lines failed"
  [ -n "$E2E_STORY" ] || fail "brakmoor-story-lines printed no page"
}

# The story page shown (0 to 6), or "none(...)".
story_page() {
  story_lines
  [ "$(canvas_pixel 0 0)" = "0,0,0" ] || { echo none; return; }
  local sig="$(text_line 50) $(text_line 60) $(text_line 70) $(text_line 80)" page=0 line
  while read -r line; do
    [ "$line" = "$sig" ] && { echo "$page"; return; }
    page=$((page + 1))
  done <<<"$E2E_STORY"
  echo "none($sig)"
}
is_game() {
  pixel_is 0 0 "0,0,0" && { ! pixel_is 150 100 "0,0,0" || ! pixel_is 100 110 "0,0,0"; }
}
story_page_is() { [ "$(story_page)" = "$1" ]; }
title_selected_is() { [ "$(title_selected)" = "$1" ]; }

# The game-over screen, and the game's word on standard output that it showed one.
is_gameover() {
  pixel_is 0 0 "0,0,0" && pixel_is 150 100 "0,0,0" && pixel_is 100 110 "0,0,0" &&
    canvas_colours 4 10 72 8 | grep -x '100,100,100' >/dev/null
}
said_gameover() { grep GAMEOVER "$E2E_DIR/stdout" >/dev/null; }
# Whether two pictures are the same, pixel for pixel.
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# The first step of a screen comes within 0.1 s of its first frame.
wait_title() { wait_until "$1" "the title screen${2:+ $2}" on_screen is_title; game_sleep 0.1; }
wait_game() { wait_until "$1" "the game screen${2:+ $2}" on_screen is_game; game_sleep 0.1; }

# The tile sheet and the last screenshot's canvas as ImageMagick's text, one
# pixel a line, for the scripts that read tiles off the screen: sheet.txt and
# canvas.txt in the test's folder.
sheet_as_text() { convert "$E2E_ROOT/bmp/tilemap.bmp" -alpha off -depth 8 txt:- >"$E2E_DIR/sheet.txt"; }
canvas_as_text() {
  convert "$E2E_DIR/shot.png" -alpha off -sample 160x120 -depth 8 txt:- >"$E2E_DIR/canvas.txt"
}
