# SPDX-License-Identifier: GPL-3.0-or-later
# The game's files when the game is cut off while it writes one, each write
# slowed in its fsync by strace so that the cut lands inside it:
# - killed-replay: the game killed outright (SIGKILL) while it writes the
#   replay of a game abandoned with Esc: only a hidden temporary file of its
#   own is left, whole.  The next start keeps it (a writer on another
#   machine could own a file that new); once it has stood an hour, the next
#   start gives it its name, and it replays;
# - xserver-settings: the X server killed while Alt+Enter's settings are
#   being written: the game lets the write finish before it leaves (status
#   1, the one line), so the new settings file is in place, its folder
#   synced after the rename, and no temporary file is left;
# - a game cut short by SIGTERM, SIGINT or SIGHUP while each fsync takes
#   1.5 s, past the second in which the game leaves a stuck library: the
#   exit waits for the write, and the replay is kept under its "-cut-short"
#   name with no temporary file beside it.  A second signal of the same kind
#   while the replay is being written (a closed terminal sends SIGHUP twice)
#   changes nothing: the status is still the signal's.
# Each case runs on its own display, SAVE_JOBS at once (default 3, or 1 on
# two cores or fewer); the summary gives the time from the act to the end.
source "$(dirname "$0")/lib.sh"

# name  fsync delay (us)  act
cases=(
  "killed-replay    3000000 -"
  "xserver-settings 300000  -"
  "term-slow        1500000 TERM"
  "term-twice       1500000 TERM,TERM"
  "int-twice        1500000 INT,INT"
  "hup-twice        1500000 HUP,HUP"
)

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
# The game itself, strace's child.
game_pid() { pgrep -P "$E2E_GAME_PID"; }
replay_name='[0-9]{8}-[0-9]{6}-score-[0-9]+-size-[0-9]+-max-[0-9]+'

# Standard error without the lines of ALSA and strace.
game_stderr() { grep -v -e '^ALSA' -e '^strace:' "$E2E_DIR/stderr" || true; }

killed_replay() {
  start_slow_sync "$1" --record
  to_title
  start_story
  skip_story
  press_until Escape "the replay being written after Esc in a game" being_written "$replays" ""
  kill -KILL "$(game_pid)"
  await_exit 10
  local left
  left=$(ls -A "$replays")
  [[ $left =~ ^\.$replay_name-abandoned\.json\.brakmoor-tmp-......$ ]] ||
    fail "the killed game left '$left' in the replay folder, not one temporary file of its own"
  cp "$replays/$left" "$E2E_DIR/left.json"
  start_game
  to_title
  expect_eq "$(ls -A "$replays")" "$left" "the replay folder after a start right after the kill"
  leave_title
  touch -d '61 minutes ago' "$replays/$left"
  start_game
  to_title
  local named=${left#.}
  named=${named%.brakmoor-tmp-*}
  expect_eq "$(ls -A "$replays")" "$named" "the replay folder after a start an hour later"
  cmp -s "$replays/$named" "$E2E_DIR/left.json" || fail "the replay given its name is not the file the game left"
  local replay
  tool_beside_game replay brakmoor-replay
  "$replay" "$replays/$named" >/dev/null || fail "the replay tool refused the kept replay"
  leave_title
}

xserver_settings() {
  # The file's fsync and the folder's together take 0.6 s.
  start_slow_sync "$1"
  to_title
  xdotool keydown alt key Return keyup alt
  wait_until 10 "the settings being written after Alt+Enter" being_written "$config" settings.cfg
  kill -TERM "$E2E_XVFB_PID"
  await_exit 10
  expect_eq "$status" 1 "exit status after the X server went away during the write"
  expect_eq "$(game_stderr)" "Brakmoor: the connection to the X display was lost" "standard error"
  expect_eq "$(others_in "$config" settings.cfg)" "" "files beside the settings file"
  grep -x 'display = window' "$config/settings.cfg" >/dev/null || fail "the settings file does not hold the window: $(cat "$config/settings.cfg" 2>&1)"
  # After the rename the folder itself is synced, or a power cut could lose the new name.
  awk -v f="$config/settings.cfg\")" -v d="<$config>" 'index($0, "rename(") && index($0, f) { renamed = 1 }
    renamed && index($0, "fsync(") && index($0, d) { synced = 1 } END { exit !synced }' "$E2E_DIR/strace.log" ||
    fail "no fsync of the settings folder after the rename: $(grep -e rename -e fsync "$E2E_DIR/strace.log" | tail -3)"
}

# Signals $2 ("TERM" or "TERM,TERM") to a recorded game whose fsync takes $1 us.
cut_short() {
  local sigs=(${2//,/ }) pid status0
  start_slow_sync "$1" --record
  to_title
  start_story
  skip_story
  pid=$(game_pid)
  kill -s "${sigs[0]}" "$pid"
  if [ ${#sigs[@]} -gt 1 ]; then
    wait_until 10 "the replay being written after SIG${sigs[0]}" being_written "$replays" ""
    kill -s "${sigs[1]}" "$pid"
  fi
  await_exit 40
  case ${sigs[0]} in TERM) status0=143 ;; INT) status0=130 ;; HUP) status0=129 ;; esac
  expect_eq "$status" "$status0" "exit status after SIG${2//,/ and SIG}"
  local names
  names=$(ls -A "$replays" 2>/dev/null || true)
  [[ $names =~ ^$replay_name-cut-short\.json$ ]] ||
    fail "the replay folder holds '$(echo $names)' after SIG${2//,/ and SIG}, not one cut-short replay"
  expect_eq "$(game_stderr)" "" "standard error"
}

run_case() {
  local name=$1 delay=$2 act=$3 t0
  e2e_setup "$E2E_BIN_ARG"
  export XDG_DATA_HOME="$E2E_DIR/data"
  config="$HOME/.config/brakmoor"
  replays="$XDG_DATA_HOME/brakmoor/replays"
  t0=$(now_us)
  case $name in
    killed-replay) killed_replay "$delay" ;;
    xserver-settings) xserver_settings "$delay" ;;
    *) cut_short "$delay" "$act" ;;
  esac
  echo $((($(now_us) - t0) / 1000))
}

E2E_BIN_ARG=$1
run_named_case

save_jobs=${SAVE_JOBS:-3}
[ -n "${SAVE_JOBS:-}" ] || [ "$(nproc)" -gt 2 ] || save_jobs=1
run_cases "$E2E_BIN_ARG" "$save_jobs" "${SAVE_RUNS:-1}"
echo "PASS: $(basename "$0" .sh)"
