# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the measured runs, sourced by the bench/*.sh scripts: private
# Xvfb displays, an xmessage stand-in, sound into a capture file, and reading
# the probe's log lines.  Everything started here is stopped on exit.
set -u

BENCH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$BENCH_ROOT/bench/build.sh"
BENCH_DIR=$(mktemp -d /tmp/brakmoor-bench.XXXXXX)
BENCH_PIDS=()

bench_cleanup() {
  local p
  for p in "${BENCH_PIDS[@]}"; do kill -9 "$p" 2>/dev/null; done
  for p in "${BENCH_PIDS[@]}"; do wait "$p" 2>/dev/null; done
  [ -f "$BENCH_DIR/xvfb.pids" ] && while read -r p; do kill "$p" 2>/dev/null; done <"$BENCH_DIR/xvfb.pids"
  [ -n "${BENCH_KEEP:-}" ] && echo "kept $BENCH_DIR" >&2 || rm -rf "$BENCH_DIR"
}
trap bench_cleanup EXIT

source "$BENCH_ROOT/tests/e2e/lib/display.sh"
stand_ins "$BENCH_DIR"

# Starts an Xvfb of its own at 640x480x24 (xvfb_start: the server picks a
# free display) and prints its display name.  It runs in a command
# substitution, a subshell, so the server's pid goes into a file for the
# clean-up.
start_xvfb() {
  local ok=0
  xvfb_start "$BENCH_DIR" 640x480x24 || ok=1
  echo "$XVFB_PID" >>"$BENCH_DIR/xvfb.pids"
  [ $ok = 0 ] || { echo "could not start Xvfb" >&2; exit 1; }
  echo "$XVFB_DISPLAY"
}

# run_probe DISPLAY LOG PROGRAM [ARGS...]: starts a measured program from the
# repository root with its probe writing LOG; its pid goes into LAST_PID.
run_probe() {
  local display=$1 log=$2
  shift 2
  (cd "$BENCH_ROOT" && DISPLAY=$display BRAKMOOR_PROBE_LOG=$log exec "$@" >/dev/null 2>&1) &
  LAST_PID=$!
  BENCH_PIDS+=("$LAST_PID")
}

# Waits for the game's window on DISPLAY, lets the maker's card end by itself,
# takes Start on the title and skips the story with Esc held: the game runs.
enter_game() {
  DISPLAY=$1 xdotool keydown space sleep 0.2 keyup space
  sleep 0.5
  DISPLAY=$1 xdotool keydown Escape sleep 0.1 key n sleep 0.2 keyup Escape
  sleep 0.5
}

wait_title() {
  DISPLAY=$1 timeout 15 xdotool search --sync --class brakmoor >/dev/null 2>&1 ||
    { echo "no game window on $1" >&2; exit 1; }
  sleep 3
}

now_ns() { date +%s%N; }

# field LOG T NAME: the value of NAME in the last periodic line at or before T.
field() {
  awk -v t="$2" -v name="$3" '$1 == "at" && $2 <= t {
      for (i = 3; i < NF; i += 2) if ($i == name) v = $(i + 1) } END { print v }' "$1"
}

# rate LOG T0 T1: presents per second between the periodic lines nearest
# before T0 and T1, from the probe's own time stamps.
rate() {
  awk -v t0="$2" -v t1="$3" '$1 == "at" {
      if ($2 <= t0) { a = $2; n = $4 } if ($2 <= t1) { b = $2; m = $4 } }
      END { if (b > a) printf "%.1f", (m - n) / ((b - a) / 1e9); else print "nan" }' "$1"
}

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
