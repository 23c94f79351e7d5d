# Shared by the tests: a private home, an Xvfb display of the game's size,
# screen pixels read from xwd, and waits for states rather than times.
set -eu
tmp=${AUTOPKGTEST_TMP:-$(mktemp -d)}
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
mkdir -p "$HOME"
# A testbed has no sound card: sound off, so that ALSA prints nothing.
printf '[sound]\ndigi_card = 0\nmidi_card = 0\n' >"$HOME/.allegrorc"
game=""
xvfb=""

fail() {
  echo "FAIL: $*" >&2
  for log in "$tmp"/*.log; do [ ! -s "$log" ] || { echo "== $log" >&2; tail -n 20 "$log" >&2; }; done
  exit 1
}
cleanup() {
  [ -z "$game" ] || kill -9 "$game" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# Runs "$@" every 0.1 s until it succeeds; fails after $1 seconds with "$2".
wait_for() {
  limit=$1 what=$2
  shift 2
  end=$(($(date +%s) + limit))
  until "$@"; do
    [ "$(date +%s)" -le "$end" ] || fail "$what: not seen within $limit s"
    sleep 0.1
  done
}

# -displayfd: the server writes its display number once it takes clients.
: >"$tmp/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset -ardelay 30000 3>"$tmp/display" \
  >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
display_ready() { kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended"; [ -s "$tmp/display" ]; }
wait_for 60 "the Xvfb display" display_ready
export DISPLAY=":$(cat "$tmp/display")"

# The colour r,g,b of canvas pixel (x, y): the full-screen canvas is drawn
# four times enlarged.  XWD: a big-endian header, a colour map, then rows.
canvas_pixel() {
  xwd -root -silent | perl -e '
    binmode STDIN; local $/; my $d = <STDIN>;
    my @h = unpack("N25", $d);
    my ($x, $y) = map { $_ * 4 + 2 } @ARGV;
    my $p = unpack($h[7] ? "N" : "V", substr($d, $h[0] + $h[19] * 12 + $y * $h[12] + $x * $h[11] / 8, 4));
    my @c = map { my ($m, $s) = ($_, 0); $s++ until ($m >> $s) & 1; ($p & $m) >> $s } @h[14, 15, 16];
    print join(",", @c), "\n";' "$1" "$2"
}
# The title: a red corner, and Start highlighted in white.
is_title() { [ "$(canvas_pixel 0 0)" = "255,0,0" ] && [ "$(canvas_pixel 98 67)" = "255,255,255" ]; }
game_ended() { ! kill -0 "$game" 2>/dev/null; }

# Holds key $1 until the game ends (a step takes a held key only once it has
# seen it up, so a press that came too early is made once more).
press_until_ended() {
  for try in 1 2; do
    xdotool keydown "$1"
    end=$(($(date +%s) + 4))
    while ! game_ended && [ "$(date +%s)" -le "$end" ]; do sleep 0.1; done
    xdotool keyup "$1"
    game_ended && return 0
  done
  fail "the game did not end on $1"
}
# The game's exit status in $status, once it has ended (waited for in this
# shell: a command substitution cannot wait for the game).
game_status() {
  status=0
  wait "$game" || status=$?
  game=""
}
