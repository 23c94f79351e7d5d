# SPDX-License-Identifier: GPL-3.0-or-later
# The game's files when the game is cut off while it writes one, each write
# slowed in its fsync by strace so that the cut lands inside it:
# - the game killed outright (SIGKILL) while it writes the replay of a game
#   abandoned with Esc: only a hidden temporary file of its own is left, and
#   the next start removes it;
# - the X server killed while Alt+Enter's settings are being written: the
#   game lets the write finish before it leaves (status 1, the one line),
#   so the new settings file is in place, its folder synced after the
#   rename, and no temporary file is left.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
export XDG_DATA_HOME="$E2E_DIR/data"
config="$HOME/.config/brakmoor"
replays="$XDG_DATA_HOME/brakmoor/replays"

# Starts the game with its fsync calls held $1 microseconds each, and the arguments after it.
start_slow_sync() {
  local delay=$1
  shift
  (cd "$E2E_ROOT" && exec strace -f -qq -y --seccomp-bpf -o "$E2E_DIR/strace.log" -e trace=fsync,rename,renameat2 \
     -e inject=fsync:delay_enter="$delay" "$E2E_BIN" "$@" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
  E2E_GAME_PID=$!
}
# Files in folder $1 other than $2.
others_in() { ls -A "$1" 2>/dev/null | grep -vx -- "$2" || true; }
being_written() { [ -n "$(others_in "$1" "$2")" ]; }

start_slow_sync 3000000 --record
to_title
start_story
skip_story
press_until Escape "the replay being written after Esc in a game" being_written "$replays" ""
kill -KILL "$(pgrep -P "$E2E_GAME_PID")"
await_exit 10
left=$(ls -A "$replays")
[[ $left =~ ^\.[0-9]{8}-[0-9]{6}-score-[0-9]+-size-[0-9]+-max-[0-9]+-abandoned\.json\.brakmoor-tmp-......$ ]] ||
  fail "the killed game left '$left' in the replay folder, not one temporary file of its own"
start_game
to_title
expect_eq "$(ls -A "$replays")" "" "the replay folder after the next start"
leave_title

# The file's fsync and the folder's together take 0.6 s, within the second a lost display waits.
start_slow_sync 300000
to_title
xdotool keydown alt key Return keyup alt
wait_until 10 "the settings being written after Alt+Enter" being_written "$config" settings.cfg
kill -TERM "$E2E_XVFB_PID"
await_exit 10
expect_eq "$status" 1 "exit status after the X server went away during the write"
expect_eq "$(grep -v -e '^ALSA' -e '^strace:' "$E2E_DIR/stderr" || true)" "Brakmoor: the connection to the X display was lost" "standard error"
expect_eq "$(others_in "$config" settings.cfg)" "" "files beside the settings file"
grep -x 'display = window' "$config/settings.cfg" >/dev/null || fail "the settings file does not hold the window: $(cat "$config/settings.cfg" 2>&1)"
# After the rename the folder itself is synced, or a power cut could lose the new name.
awk -v f="$config/settings.cfg\")" -v d="<$config>" 'index($0, "rename(") && index($0, f) { renamed = 1 }
  renamed && index($0, "fsync(") && index($0, d) { synced = 1 } END { exit !synced }' "$E2E_DIR/strace.log" ||
  fail "no fsync of the settings folder after the rename: $(grep -e rename -e fsync "$E2E_DIR/strace.log" | tail -3)"

e2e_pass
