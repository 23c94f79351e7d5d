# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers for the end-to-end tests: each test gets its own Xvfb
# display, a capture file for sound, a stand-in for Allegro's message box, and
# drives the real game binary with xdotool and screenshots.
# Usage in a test: source lib.sh; e2e_setup "$1"; ...; e2e_pass
# This file holds what every helper leans on: failing a test, clocks and
# polls.  The rest comes from lib/: display.sh (the display, sound, message
# box and the game's process), signatures.sh (what the screen shows),
# walks.sh (the ways between screens) and cases.sh (scripts of many cases,
# each in a child process).
# Any command that fails outside a condition ends the test with its line: a
# tool that broke must not look like a check that passed.
set -eEuo pipefail
trap 'e2e_unexpected $? "$BASH_COMMAND" "${BASH_SOURCE[0]}" $LINENO' ERR
e2e_unexpected() {
  trap - ERR
  echo "FAIL: $(basename "$3"):$4: '$2' exited with status $1" >&2
  exit 1
}

E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

fail() {
  echo "FAIL: $*" >&2
  [ -n "$E2E_DIR" ] && [ -f "$E2E_DIR/shot.png" ] && cp "$E2E_DIR/shot.png" "/tmp/e2e-fail-$(basename "$0" .sh).png" \
    && echo "last screenshot: /tmp/e2e-fail-$(basename "$0" .sh).png" >&2
  exit 1
}

expect_eq() {
  [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

e2e_pass() {
  echo "PASS: $(basename "$0" .sh)"
  exit 0
}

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
# Microseconds of wall time in which the game's clock (at E2E_SPEED) runs at
# least $1 seconds, never less than $1 s of wall time; and a sleep of that long.
game_us() { awk -v s="$1" -v x="${E2E_SPEED:-1}" 'BEGIN { printf "%d", (x < 1 ? s / x : s) * 1e6 }'; }
game_sleep() { sleep "$(awk -v s="$1" -v x="${E2E_SPEED:-1}" 'BEGIN { printf "%.3f", x < 1 ? s / x : s }')"; }

source "$E2E_ROOT/tests/e2e/lib/display.sh"
source "$E2E_ROOT/tests/e2e/lib/signatures.sh"
source "$E2E_ROOT/tests/e2e/lib/walks.sh"
source "$E2E_ROOT/tests/e2e/lib/cases.sh"
