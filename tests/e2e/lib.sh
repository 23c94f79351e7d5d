# Shared helpers for the end-to-end tests: each test gets its own Xvfb
# display, a capture file for sound, a stand-in for Allegro's message box, and
# drives the real game binary with xdotool and screenshots.
# Usage in a test: source lib.sh; e2e_setup "$1"; ...; e2e_pass
# Any command that fails outside a condition ends the test with its line: a
# tool that broke must not look like a check that passed.
set -eEuo pipefail
trap 'e2e_unexpected $? "$BASH_COMMAND" "${BASH_SOURCE[0]}" $LINENO' ERR
e2e_unexpected() {
  trap - ERR
  echo "FAIL: $(basename "$3"):$4: '$2' exited with status $1" >&2
  exit 1
}

E2E_BIN=""
E2E_DIR=""
E2E_GAME_PID=""
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_T_BEFORE=0  # now_us times: the game's start or the last look that found no window,
E2E_T_INTRO=0   # the first sight of the intro card,
E2E_T_STORY=0   # and of the story's first page
E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

fail() {
  echo "FAIL: $*" >&2
  [ -n "$E2E_DIR" ] && [ -f "$E2E_DIR/shot.png" ] && cp "$E2E_DIR/shot.png" "/tmp/e2e-fail-$(basename "$0" .sh).png" \
    && echo "last screenshot: /tmp/e2e-fail-$(basename "$0" .sh).png" >&2
  exit 1
}

e2e_cleanup() {
  trap - ERR
  [ -z "$E2E_GAME_PID" ] || kill -9 "$E2E_GAME_PID" 2>/dev/null || true
  [ -z "$E2E_WM_PID" ] || kill "$E2E_WM_PID" 2>/dev/null || true
  [ -z "$E2E_XVFB_PID" ] || { kill "$E2E_XVFB_PID" 2>/dev/null; wait "$E2E_XVFB_PID" 2>/dev/null; } || true
  [ -z "$E2E_DIR" ] || rm -rf "$E2E_DIR"
}

# Starts Xvfb (of size $E2E_SCREEN, default 640x480x24) on a free display;
# sets DISPLAY, E2E_DIR, PATH, ALSA_CONFIG_PATH.
e2e_setup() {
  E2E_BIN=$(readlink -f "$1")
  [ -x "$E2E_BIN" ] || { echo "no game binary at $1" >&2; exit 1; }
  E2E_DIR=$(mktemp -d /tmp/brakmoor-e2e.XXXXXX)
  trap e2e_cleanup EXIT
  # A display of its own: a number no socket names yet, and then both the
  # server's sockets (the abstract and the file one) must be its own.  Lock
  # files are not enough: they can vanish while their server runs on, and a
  # client that reached another server would test that one.  Without
  # -noreset the server resets whenever its last client leaves (a game that
  # ended, a screenshot taken) and drops whoever connects meanwhile.
  unset DISPLAY
  local n try
  for try in $(seq 1 20); do
    n=$((RANDOM % 900 + 100))
    grep "/tmp/.X11-unix/X$n\$" /proc/net/unix >/dev/null && continue
    Xvfb ":$n" -screen 0 "${E2E_SCREEN:-640x480x24}" -nolisten tcp -noreset -ardelay 30000 >"$E2E_DIR/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    export DISPLAY=":$n"
    wait_display "$n" && break
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    E2E_XVFB_PID=""
    unset DISPLAY
  done
  [ -n "$E2E_XVFB_PID" ] || fail "could not start Xvfb: $(tail -3 "$E2E_DIR/xvfb.log")"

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

# Waits up to 30 s until the Xvfb just started answers on display $1 with
# sockets that are all its own; fails at once when it has given up.
wait_display() {
  local t0
  t0=$(now_us)
  while kill -0 "$E2E_XVFB_PID" 2>/dev/null; do
    owns_display "$1" && xdpyinfo >/dev/null 2>&1 && return 0
    within 30 "$t0" || return 1
    sleep 0.05
  done
  return 1
}
owns_display() {
  local mine
  mine=$(ls -l "/proc/$E2E_XVFB_PID/fd" 2>/dev/null | sed -n 's/.*socket:\[\([0-9]*\)\]$/\1/p' | tr '\n' ' ')
  awk -v n="$1" -v mine=" $mine " '$8 == "@/tmp/.X11-unix/X" n || $8 == "/tmp/.X11-unix/X" n {
      if (index(mine, " " $7 " ")) own++; else other++ }
    END { exit !(own == 2 && !other) }' /proc/net/unix
}

# Starts the game in the background from directory $1 (default: the
# repository), with the arguments after it.  With E2E_SPEED set (for
# instance 0.25 or 10) the game's clock runs that many times as fast under
# libfaketime, from E2E_CLOCK_START (a time as "@2026-03-01 12:00:00", which
# fixes the seed) or from now: a slow clock keeps a short screen up on a
# loaded machine, a fast one makes a long game short; the steps and their
# order are the same.
start_game() {
  local dir=${1:-$E2E_ROOT}
  shift || true
  E2E_T_BEFORE=$(now_us)
  [ -z "${E2E_SPEED:-}" ] || [ -n "$(faketime_lib)" ] || fail "no libfaketime for E2E_SPEED=$E2E_SPEED"
  (cd "$dir" && game_clock && exec "$E2E_BIN" "$@" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
  E2E_GAME_PID=$!
}
# Sets this shell's environment for a game at E2E_SPEED: libfaketime goes
# into the game's own process, since faketime's command would stand between
# the test's signals and the game.  It is preloaded after a sanitizer's
# runtime, which ASan must be told is fine.
faketime_lib() { ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 2>/dev/null | sed -n 1p || true; }
game_clock() {
  [ -n "${E2E_SPEED:-}" ] || return 0
  export LD_PRELOAD="$(faketime_lib)${LD_PRELOAD:+:$LD_PRELOAD}" FAKETIME="${E2E_CLOCK_START:-+0} x$E2E_SPEED"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
}

# Polls every 50 ms until the game's window exists.  E2E_T_BEFORE becomes the
# time of the last look that found none (if later than start_game's): the
# intro cannot have begun before it.
wait_window() {
  local deadline=$(($(now_us) + 15000000)) t
  while :; do
    t=$(now_us)
    xdotool search --class brakmoor >/dev/null 2>&1 && return 0
    E2E_T_BEFORE=$t
    game_ended && fail "the game ended before its window appeared: $(tail -3 "$E2E_DIR/stderr")"
    [ "$t" -lt $deadline ] || fail "the game window never appeared"
    sleep 0.05
  done
}

# Waits up to $1 seconds for the game to exit; prints its exit status.
wait_exit() {
  if poll_until "$1" game_ended; then
    local st=0
    wait "$E2E_GAME_PID" || st=$?
    echo $st
    E2E_GAME_PID=""
  else
    echo timeout
  fi
}
game_ended() { ! kill -0 "$E2E_GAME_PID" 2>/dev/null; }

# The game's exit status after at most $1 seconds, in $status ("timeout" if
# it still runs).  Waited for in this shell: from a command substitution, as
# wait_exit is used, a game that ends while it polls reports status -1.
await_exit() {
  status=timeout
  poll_until "$1" game_ended || return 0
  status=0
  wait "$E2E_GAME_PID" || status=$?
  E2E_GAME_PID=""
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

# Starts openbox on the display, for the tests of a window's manners.  Its
# check window on the root comes before it takes requests: a window mapped
# meanwhile is never shown, so the test waits for its --startup command.
start_wm() {
  openbox --sm-disable --startup "touch $E2E_DIR/wm-ready" >"$E2E_DIR/openbox.log" 2>&1 &
  E2E_WM_PID=$!
  local i
  for i in $(seq 1 200); do
    [ -e "$E2E_DIR/wm-ready" ] && return 0
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$E2E_DIR/openbox.log")"
}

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

# Sound: whether the game's goes to the capture file (a sanitizer build turns
# it off with an allegro.cfg beside the game), and a wait until that file
# holds $1 bytes (none when the sound is off).  The sink takes sound faster
# than it plays, so bytes, not seconds, say how much was played.
sound_on() { [ ! -f "$(dirname "$E2E_BIN")/allegro.cfg" ]; }
sound_taken() { [ "$(stat -c %s "$E2E_DIR/audio.wav" 2>/dev/null || echo 0)" -ge "$1" ]; }
wait_sound() { sound_on || return 0; wait_until 20 "${2:-}${2:+: }$1 bytes of sound" sound_taken "$1"; }

# Microseconds since the epoch, from the shell's own sub-second clock.
now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }
# Seconds since $1 (a now_us value), to the millisecond.
since() { local us=$(($(now_us) - $1)); printf '%d.%03d' $((us / 1000000)) $((us % 1000000 / 1000)); }
# Whether at most $1 seconds have passed since $2 (a now_us value); $1 may have decimals.
within() { awk -v s="$1" -v t0="$2" -v t="$(now_us)" 'BEGIN { exit !(t - t0 <= s * 1e6) }'; }

# Runs the command "$@" every 50 ms until it succeeds or $1 seconds have
# passed (decimals allowed); fails when the time runs out.  The command runs
# at least once, and once more after the deadline.
poll_until() {
  local limit=$1 t0
  shift
  t0=$(now_us)
  while :; do
    "$@" && return 0
    within "$limit" "$t0" || { "$@"; return; }
    sleep 0.05
  done
}
# poll_until, and the test fails with "$2" when the time runs out.
wait_until() {
  local limit=$1 what=$2
  shift 2
  poll_until "$limit" "$@" || fail "$what: not seen within $limit s"
}
# Takes a screenshot, then runs the check "$@" on it.
on_screen() { shot; "$@"; }
pixel_is() { [ "$(canvas_pixel "$1" "$2")" = "$3" ]; }

# Polls screenshots until canvas pixel (x, y) has colour $3, for up to $4 seconds.
wait_pixel() {
  poll_until "$4" on_screen pixel_is "$1" "$2" "$3" ||
    fail "canvas pixel $1,$2 is $(canvas_pixel "$1" "$2"), waited $4 s for $3"
}

# Holds key $1 down long enough for a 30 Hz logic step to see it.
hold() {
  xdotool keydown "$1"
  game_sleep "${2:-0.2}"
  xdotool keyup "$1"
  game_sleep 0.1
}

expect_eq() {
  [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

e2e_pass() {
  echo "PASS: $(basename "$0" .sh)"
  exit 0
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

# Each story page's text_line of rows 50, 60, 70 and 80, a page a line, from
# the game's page table.  Glyphs of "i" begin one pixel into their character cell.
E2E_STORY=$(awk '
  /^const Page pages\[/ { on = 1; page = -1; next }
  on && /^};/ { on = 0 }
  on {
    if ($0 ~ /\{\{\{/) page++
    s = $0
    while (match(s, /\{"[^"]*", *[0-9]+, *[0-9]+\}/)) {
      m = substr(s, RSTART + 2, RLENGTH - 3); s = substr(s, RSTART + RLENGTH)
      text = m; sub(/".*/, "", text); split(substr(m, length(text) + 2), xy, /[ ,]+/)
      sig[page, xy[3]] = (xy[2] + (substr(text, 1, 1) == "i")) ":" length(text)
    }
  }
  END {
    for (p = 0; p <= page; p++) {
      line = ""
      for (y = 50; y <= 80; y += 10) line = line (y > 50 ? " " : "") ((p, y) in sig ? sig[p, y] : "none")
      print line
    }
  }' "$E2E_ROOT/src/screens/intro.cpp")
[ -n "$E2E_STORY" ] || { echo "no story pages read from src/screens/intro.cpp" >&2; exit 1; }

# The story page shown (0 to 6), or "none(...)".
story_page() {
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

picture_changed() {
  "$E2E_PICTURE" "$E2E_DIR/now.png"
  [ "$(compare -metric AE "$E2E_DIR/before.png" "$E2E_DIR/now.png" null: 2>&1)" != 0 ]
}
# The game goes on and answers its keys, seen in the pictures that command
# $2 takes (into the file it is given): an arrow held until the picture
# changes turns the ruler, and Left and Right cannot both be its facing.
# Waiting for the board to move would not do: it can stand still for
# seconds on its own.
game_answers() {
  local what=$1 k
  E2E_PICTURE=$2
  "$E2E_PICTURE" "$E2E_DIR/before.png"
  for k in Left Right; do
    xdotool keydown $k
    poll_until 4 picture_changed && { xdotool keyup $k; game_sleep 0.1; return 0; }
    xdotool keyup $k
    game_sleep 0.1
  done
  fail "$what: neither Left nor Right changed the picture"
}

# The game-over screen, and the game's word on standard output that it showed one.
is_gameover() {
  pixel_is 0 0 "0,0,0" && pixel_is 150 100 "0,0,0" && pixel_is 100 110 "0,0,0" &&
    canvas_colours 4 10 72 8 | grep -x '100,100,100' >/dev/null
}
said_gameover() { grep GAMEOVER "$E2E_DIR/stdout" >/dev/null; }
# Whether two pictures are the same, pixel for pixel.
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# Waits, for a playback of $1 steps started at E2E_SPEED=10, until it has
# shown its game-over screen, and leaves the game stopped (SIGSTOP) on it with
# the screenshot in shot.png: at ten times the pace that screen lasts only
# half a second.  The caller continues the game (kill -CONT).
freeze_on_gameover() {
  local try
  playback_over() { said_gameover || game_ended; }
  wait_until $(($1 / 300 + 20)) "the end of the playback" playback_over
  said_gameover || fail "the playback ended without its game-over screen: $(tail -3 "$E2E_DIR/stderr")"
  for try in $(seq 1 50); do
    kill -STOP "$E2E_GAME_PID"
    shot
    is_gameover && return 0
    kill -CONT "$E2E_GAME_PID"
    game_ended && break
    sleep 0.02
  done
  fail "the playback's game-over screen was not seen"
}

# Presses that wait for what they do.  The game reads held keys once a 30 Hz
# step, and a loaded machine can hold a step back past any fixed hold: the
# key stays down until the check "$@" holds (at most 4 s), and is then let go
# for a few steps.  The title and the game take a held key only once a step
# of theirs has seen it up, so a press made before that has no effect: it is
# let go and made once more, and the retry is said on standard error.
press_until() {
  local key=$1 what=$2 try
  shift 2
  for try in 1 2; do
    xdotool keydown "$key"
    poll_until 4 "$@" && { xdotool keyup "$key"; game_sleep 0.1; return 0; }
    xdotool keyup "$key"
    [ $try = 2 ] || echo "retry: $what not seen after 4 s with $key held; pressing it again" >&2
    sleep 0.2
  done
  fail "$what: not seen after two presses of $key"
}
# Taps n into the key buffer, with key $1 held down (or none), until the check
# "$@" holds; a tap that the story's guard cleared is made once more.
tap_until() {
  local held=$1 what=$2 try
  shift 2
  for try in 1 2; do
    [ -z "$held" ] || xdotool keydown "$held" sleep 0.1
    xdotool key n
    poll_until 4 "$@" && { [ -z "$held" ] || xdotool keyup "$held"; return 0; }
    [ -z "$held" ] || xdotool keyup "$held"
    [ $try = 2 ] || echo "retry: $what not seen 4 s after a tap; tapping again" >&2
  done
  fail "$what: not seen after two taps"
}

# The first step of a screen comes within 0.1 s of its first frame.
wait_title() { wait_until "$1" "the title screen${2:+ $2}" on_screen is_title; game_sleep 0.1; }
wait_game() { wait_until "$1" "the game screen${2:+ $2}" on_screen is_game; game_sleep 0.1; }

# The walks between screens that most tests take, each step waited for.
# From the start of the game to the title screen.  The intro lasts 2 s, which
# a loaded machine's screenshots can miss: the test waits for the title,
# which lasts, and ends the intro with a key only when it saw the intro.
# Tests of the intro itself use wait_intro.
to_title() {
  wait_window
  wait_until 20 "the intro or the title" on_screen is_intro_or_title
  is_title || xdotool key x
  wait_title 10 "after the intro"
}
is_intro_or_title() { is_title || is_intro; }

# Space on Start, from the title: the story's first page.
start_story() {
  press_until space "story page 0 after Space on Start" on_screen story_page_is 0
  E2E_T_STORY=$(now_us)
}

# The story takes no key until the intro and the story together have run 10
# steps; 0.4 s of the game's clock after its first page was seen that time
# has usually passed (tap_until taps again when it had not).
story_guard() {
  local left=$((E2E_T_STORY + $(game_us 0.4) - $(now_us)))
  [ $left -le 0 ] || sleep "$(printf '%d.%06d' $((left / 1000000)) $((left % 1000000)))"
}
# Microseconds of wall time in which the game's clock (at E2E_SPEED) runs at
# least $1 seconds, never less than $1 s of wall time; and a sleep of that long.
game_us() { awk -v s="$1" -v x="${E2E_SPEED:-1}" 'BEGIN { printf "%d", (x < 1 ? s / x : s) * 1e6 }'; }
game_sleep() { sleep "$(awk -v s="$1" -v x="${E2E_SPEED:-1}" 'BEGIN { printf "%.3f", x < 1 ? s / x : s }')"; }

# A key with Esc held, for the key buffer.
esc_key() {
  xdotool keydown Escape sleep "${1:-0.1}" key n sleep "${2:-0.2}" keyup Escape
}

# From the story's first page: a key with Esc held skips it, into the game.
skip_story() {
  story_guard
  tap_until Escape "the game screen after a key with Esc held in the story" on_screen is_game
  game_sleep 0.1
}

# From the story's first page: one key a page, each page waited for, into the game.
read_story() {
  local page
  story_guard
  for page in 1 2 3 4 5 6; do
    tap_until "" "story page $page" on_screen story_page_is $page
  done
  tap_until "" "the game screen after the last story page" on_screen is_game
  game_sleep 0.1
}

# Esc in a game abandons it for the title screen.
abandon_game() {
  press_until Escape "the title screen after Esc in a game" on_screen is_title
  game_sleep 0.1
}

# Esc on the title screen ends the program with status 0 (and $1 names the case).
leave_title() {
  press_until Escape "${1:+$1: }the end of the program after Esc on the title" game_ended
  expect_eq "$(wait_exit 1)" 0 "${1:+$1: }exit status after Esc on the title"
}
