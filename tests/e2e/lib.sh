# Shared helpers for the end-to-end tests: each test gets its own Xvfb
# display, a capture file for sound, a stand-in for Allegro's message box, and
# drives the real game binary with xdotool and screenshots.
# Usage in a test: source lib.sh; e2e_setup "$1"; ...; e2e_pass
set -u

E2E_BIN=""
E2E_DIR=""
E2E_GAME_PID=""
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

fail() {
  echo "FAIL: $*" >&2
  [ -n "$E2E_DIR" ] && [ -f "$E2E_DIR/shot.png" ] && cp "$E2E_DIR/shot.png" "/tmp/e2e-fail-$(basename "$0" .sh).png" \
    && echo "last screenshot: /tmp/e2e-fail-$(basename "$0" .sh).png" >&2
  exit 1
}

e2e_cleanup() {
  [ -n "$E2E_GAME_PID" ] && kill -9 "$E2E_GAME_PID" 2>/dev/null
  [ -n "$E2E_WM_PID" ] && kill "$E2E_WM_PID" 2>/dev/null
  [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null
  [ -n "$E2E_XVFB_PID" ] && wait "$E2E_XVFB_PID" 2>/dev/null
  [ -n "$E2E_DIR" ] && rm -rf "$E2E_DIR"
}

# Starts Xvfb (of size $E2E_SCREEN, default 640x480x24) on a free display;
# sets DISPLAY, E2E_DIR, PATH, ALSA_CONFIG_PATH.
e2e_setup() {
  E2E_BIN=$(readlink -f "$1")
  [ -x "$E2E_BIN" ] || { echo "no game binary at $1" >&2; exit 1; }
  E2E_DIR=$(mktemp -d /tmp/brakmoor-e2e.XXXXXX)
  trap e2e_cleanup EXIT
  # Xvfb picks a free display itself and writes its number to the fifo, so
  # tests running side by side never share a display.
  unset DISPLAY
  mkfifo "$E2E_DIR/displayfd"
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-640x480x24}" -nolisten tcp -ardelay 30000 \
    3>"$E2E_DIR/displayfd" >"$E2E_DIR/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  local n=""
  read -r -t 20 n <"$E2E_DIR/displayfd" || true
  [ -n "$n" ] && export DISPLAY=":$n"
  local i
  for i in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  [ -n "${DISPLAY:-}" ] && [ -n "$E2E_XVFB_PID" ] || fail "could not start Xvfb"

  # Allegro shows messages through xmessage, which would wait for a click.
  mkdir -p "$E2E_DIR/bin"
  cat >"$E2E_DIR/bin/xmessage" <<XM
#!/bin/sh
printf '%s\n' "\$*" >>"$E2E_DIR/messages.log"
exit 101
XM
  chmod +x "$E2E_DIR/bin/xmessage"
  export PATH="$E2E_DIR/bin:$PATH"

  # Sound goes to a WAV file instead of a card.
  cat >"$E2E_DIR/asound.conf" <<AC
pcm.!default { type plug; slave { pcm "cap"; format S16_LE } }
pcm.cap { type file; slave.pcm "nul"; file "$E2E_DIR/audio.wav"; format "wav" }
pcm.nul { type null }
ctl.!default { type hw card 0 }
AC
  export ALSA_CONFIG_PATH="$E2E_DIR/asound.conf"
  export HOME="$E2E_DIR"
}

# Starts the game in the background from directory $1 (default: the
# repository), with the arguments after it.
start_game() {
  local dir=${1:-$E2E_ROOT}
  shift || true
  (cd "$dir" && exec "$E2E_BIN" "$@" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
  E2E_GAME_PID=$!
}

wait_window() {
  timeout 15 xdotool search --sync --class brakmoor >/dev/null 2>&1 || fail "the game window never appeared"
}

# Waits up to $1 seconds for the game to exit; prints its exit status.
wait_exit() {
  local limit=$1 i
  for i in $(seq 1 $((limit * 10))); do
    if ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then
      wait "$E2E_GAME_PID"
      echo $?
      E2E_GAME_PID=""
      return 0
    fi
    sleep 0.1
  done
  echo timeout
}

# The game's window, and its "WIDTHxHEIGHT state" (IsViewable, IsUnMapped).
game_id() { xdotool search --class brakmoor | head -1; }
window_state() {
  xwininfo -id "$(game_id)" | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } /Map State:/ { s = $3 }
                                    END { print w "x" h " " s }'
}

# Starts openbox on the display, for the tests of a window's manners.
start_wm() {
  openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
  E2E_WM_PID=$!
  local i
  for i in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$E2E_DIR/openbox.log")"
}

shot() {
  xwd -root -display "$DISPLAY" -silent | convert xwd:- "$E2E_DIR/shot.png" 2>/dev/null
}

# The colour of canvas pixel (x, y) in the last screenshot, as r,g,b.
canvas_pixel() {
  local x=$(($1 * 4 + 1)) y=$(($2 * 4 + 1))
  convert "$E2E_DIR/shot.png" -format "%[fx:int(255*p{$x,$y}.r)],%[fx:int(255*p{$x,$y}.g)],%[fx:int(255*p{$x,$y}.b)]" info:
}

# The distinct colours in a canvas rectangle (x, y, w, h) of the last screenshot.
canvas_colours() {
  convert "$E2E_DIR/shot.png" -crop "$(($3 * 4))x$(($4 * 4))+$(($1 * 4))+$(($2 * 4))" +repage \
    -unique-colors -depth 8 txt:- | tail -n +2 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+)\).*/\1,\2,\3/' | sort -u
}

# Polls screenshots until canvas pixel (x, y) has colour $3, for up to $4 seconds.
wait_pixel() {
  local deadline=$((SECONDS + $4))
  while [ $SECONDS -le $deadline ]; do
    shot
    [ "$(canvas_pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  fail "canvas pixel $1,$2 is $(canvas_pixel "$1" "$2"), waited for $3"
}

# Holds key $1 down long enough for a 30 Hz logic step to see it.
hold() {
  xdotool keydown "$1" sleep "${2:-0.2}" keyup "$1"
  sleep 0.1
}

expect_eq() {
  [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

e2e_pass() {
  echo "PASS: $(basename "$0" .sh)"
  exit 0
}

# Waits up to 5 s for the intro card's first frame; the time it was seen.
wait_intro() {
  local deadline=$((SECONDS + 5))
  while [ $SECONDS -le $deadline ]; do
    shot
    is_intro && return 0
    sleep 0.05
  done
  fail "the intro card never showed"
}

# Screen signatures, read from the last screenshot.
is_intro() {
  [ "$(canvas_pixel 0 0)" = "0,0,0" ] && canvas_colours 4 50 136 8 | grep -qx '100,100,100'
}
is_title() {
  [ "$(canvas_pixel 0 0)" = "255,0,0" ]
}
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

# The story page shown (0 to 6), or "none(...)".  Glyphs of "i" begin one
# pixel into their character cell.
story_page() {
  [ "$(canvas_pixel 0 0)" = "0,0,0" ] || { echo none; return; }
  local sig="$(text_line 50) $(text_line 60) $(text_line 70) $(text_line 80)"
  case "$sig" in
    "3:14 none none none") echo 0 ;;
    "5:11 none none none") echo 1 ;;
    "5:11 44:9 none none") echo 2 ;;
    "4:16 44:5 none none") echo 3 ;;
    "4:17 44:6 none none") echo 4 ;;
    "4:16 44:10 none none") echo 5 ;;
    "4:16 24:16 24:15 24:16") echo 6 ;;
    *) echo "none($sig)" ;;
  esac
}
