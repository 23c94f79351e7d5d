# SPDX-License-Identifier: GPL-3.0-or-later
# The game as PID 1 of a PID namespace, as in a container started without an
# init: the kernel ignores a signal whose action is the default there, so the
# one the game raises again to end by it does nothing.  SIGTERM, SIGINT and
# SIGHUP on the title screen must still give 143, 130 and 129, as elsewhere.
# Needs the right to make a PID namespace: without it the test is skipped
# (status 77).
source "$(dirname "$0")/lib.sh"
unshare --pid --fork --kill-child true 2>/dev/null || { echo "SKIP: unshare --pid is not permitted here"; exit 77; }
e2e_setup "$1"

for c in "TERM 143" "INT 130" "HUP 129"; do
  set -- $c
  # unshare forks the game as the namespace's PID 1 and ends with its status.
  (cd "$E2E_ROOT" && exec unshare --pid --fork --kill-child "$E2E_BIN" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
  E2E_GAME_PID=$!
  to_title
  game=$(pgrep -P "$E2E_GAME_PID")
  [ -n "$game" ] || fail "SIG$1: no game under unshare"
  [ "$(awk '/^NSpid:/ { print $NF }' "/proc/$game/status")" = 1 ] || fail "SIG$1: the game is not PID 1 of its namespace"
  kill -s "$1" "$game"
  await_exit 10
  expect_eq "$status" "$2" "SIG$1 to PID 1: exit status"
done
e2e_pass
