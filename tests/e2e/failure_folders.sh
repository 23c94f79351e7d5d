# SPDX-License-Identifier: GPL-3.0-or-later
# Replays kept on folders that are awkward in their own ways, each a FUSE
# passthrough of a folder of the test's (brakmoor-testfs):
# - terminal: the game started from an interactive shell in tmux, in a
#   recorded game, when the terminal closes (tmux kill-server), which sends it
#   SIGHUP twice, while every fsync of the replay folder takes 1.5 s: the
#   replay is kept under its "-cut-short" name, and replays;
# - close-button: the same slow folder, the game in a window under openbox,
#   its close button pressed in a recorded game: status 0, the replay kept;
# - two-machines: two mounts of one folder, which share no locks, as two
#   machines on a network folder may not.  A game on the first writes the
#   replay of an abandoned game, its fsync held; a game started on the second
#   meanwhile (a playback, which sweeps the folder and ends by itself) leaves
#   that write alone; let go, the first game keeps its replay and says nothing;
# - linkless: a folder with neither hard links nor a rename that refuses a
#   taken name.  A whole replay left there an hour ago gets its name at the
#   start, "-2" since another file took it meanwhile, and an abandoned game's
#   replay is written, with no line on standard error.
# Without /dev/fuse the test is skipped (status 77).  Each case runs on its
# own display, FOLDER_JOBS at once (default 3, or 1 on two cores or fewer).
source "$(dirname "$0")/lib.sh"

if [ ! -c /dev/fuse ]; then
  echo "SKIP: no /dev/fuse, so no test folder can be served here"
  exit 77
fi

cases=(
  "terminal"
  "close-button"
  "two-machines"
  "linkless"
)
replay_name='[0-9]{8}-[0-9]{6}-score-[0-9]+-size-[0-9]+-max-[0-9]+'
mounts=()
servers=()
tmux_sock=""

mounted() { [ -n "$(awk -v m="$1" '$2 == m' /proc/self/mounts)" ]; }
# Serves folder $2 at $1 with the options after them.
mount_testfs() {
  local at=$1 from=$2
  shift 2
  mkdir -p "$at" "$from"
  "$testfs" "$@" "$from" "$at" >>"$E2E_DIR/testfs.log" 2>&1 &
  servers+=($!)
  mounts+=("$at")
  wait_until 10 "the test folder at $at" mounted "$at"
}
# A held fsync is let go first, and the game ended: a server waits for
# the calls it is serving.
unmount_all() {
  local m p
  rm -f "$E2E_DIR/hold"
  [ -z "$E2E_GAME_PID" ] || kill -9 "$E2E_GAME_PID" 2>/dev/null || true
  [ -z "$tmux_sock" ] || tmux -S "$tmux_sock" kill-server 2>/dev/null || true
  for m in "${mounts[@]}"; do fusermount3 -u -z "$m" 2>/dev/null || true; done
  for p in "${servers[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
}
gone() { [ ! -e "/proc/$1" ] || [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
child_of() { pgrep -P "$1" >/dev/null; }
# The one replay in folder $1, whose name must end in $2; it must replay.
only_replay() {
  local names
  names=$(ls -A "$1" 2>/dev/null || true)
  [[ $names =~ ^$replay_name$2\.json$ ]] || fail "the replay folder holds '$(echo $names)', not one replay ending in $2.json"
  "$replay" "$1/$names" >/dev/null || fail "the replay tool refused $names"
}

terminal() {
  mount_testfs "$E2E_DIR/data" "$E2E_DIR/backing" --fsync-ms 1500
  tmux_sock=$E2E_DIR/tmux.sock
  tmux -S "$tmux_sock" -f /dev/null new-session -d -x 100 -y 30 bash -i
  local shell
  shell=$(tmux -S "$tmux_sock" display-message -p '#{pane_pid}')
  tmux -S "$tmux_sock" send-keys \
    "cd '$E2E_ROOT' && XDG_DATA_HOME='$E2E_DIR/data' '$E2E_BIN' --record 2>'$E2E_DIR/stderr'" Enter
  wait_until 20 "the game started from the shell in tmux" child_of "$shell"
  E2E_GAME_PID=$(pgrep -P "$shell")
  to_title
  start_story
  skip_story
  tmux -S "$tmux_sock" kill-server
  wait_until 40 "the end of the game after its terminal closed" gone "$E2E_GAME_PID"
  E2E_GAME_PID=""
  only_replay "$E2E_DIR/backing/brakmoor/replays" -cut-short
  expect_eq "$(grep -v '^ALSA' "$E2E_DIR/stderr" || true)" "" "standard error"
}

# The window's own picture (the canvas at 2x), for the checks of what it shows.
in_window() { xwd -id "$(game_id)" -silent | convert xwd:- "$E2E_DIR/shot.png" 2>/dev/null; E2E_SCALE=2 "$@"; }
on_story() { pixel_is 0 0 "0,0,0" && ! is_game; }
close_button() {
  mount_testfs "$E2E_DIR/data" "$E2E_DIR/backing" --fsync-ms 1500
  start_wm
  XDG_DATA_HOME=$E2E_DIR/data start_game "$E2E_ROOT" --window --scale 2 --record
  wait_window
  xdotool key x
  wait_until 20 "the title in the window" in_window is_title
  press_until space "the story in the window" in_window on_story
  E2E_T_STORY=$(now_us)
  story_guard
  tap_until Escape "the game in the window" in_window is_game
  wmctrl -i -c "$(game_id)"
  await_exit 40
  expect_eq "$status" 0 "exit status after the close button"
  only_replay "$E2E_DIR/backing/brakmoor/replays" -cut-short
  expect_eq "$(grep -v '^ALSA' "$E2E_DIR/stderr" || true)" "" "standard error"
}

fsync_held() { grep brakmoor-tmp "$E2E_DIR/fsync.log" >/dev/null 2>&1; }
two_machines() {
  local shared=$E2E_DIR/shared/brakmoor/replays
  mount_testfs "$E2E_DIR/a" "$E2E_DIR/shared" --hold "$E2E_DIR/hold" --log "$E2E_DIR/fsync.log"
  mount_testfs "$E2E_DIR/b" "$E2E_DIR/shared"
  touch "$E2E_DIR/hold"
  XDG_DATA_HOME=$E2E_DIR/a start_game "$E2E_ROOT" --record
  to_title
  start_story
  skip_story
  press_until Escape "the replay's fsync held after Esc in a game" fsync_held
  local temp
  temp=$(ls -A "$shared")
  [[ $temp =~ ^\.$replay_name-abandoned\.json\.brakmoor-tmp-......$ ]] || fail "the folder holds '$temp' while the replay is written"
  # The other machine's game: a playback in a window, which ends by itself.
  local other st=0
  (cd "$E2E_ROOT" && XDG_DATA_HOME=$E2E_DIR/b exec "$E2E_BIN" --window --play tests/golden/esc.json \
     >"$E2E_DIR/other.out" 2>"$E2E_DIR/other.err") &
  other=$!
  wait_until 60 "the end of the other machine's playback" gone "$other"
  wait "$other" || st=$?
  expect_eq "$st" 0 "the other machine's playback's status ($(grep -v '^ALSA' "$E2E_DIR/other.err" || true))"
  expect_eq "$(ls -A "$shared")" "$temp" "the shared folder after the other machine's game started"
  rm "$E2E_DIR/hold"
  wait_title 20 "after the replay's write was let go"
  only_replay "$shared" -abandoned
  leave_title
  expect_eq "$(grep -v '^ALSA' "$E2E_DIR/stderr" || true)" "" "standard error of the game that wrote"
}

linkless() {
  local back=$E2E_DIR/backing/brakmoor/replays
  local name=20200101-000000-score-1-size-1-max-1
  mount_testfs "$E2E_DIR/data" "$E2E_DIR/backing" --no-links
  mkdir -p "$back"
  echo "another file" >"$back/$name.json"
  cp "$E2E_ROOT/tests/golden/esc.json" "$back/.$name.json.brakmoor-tmp-AbCdEf"
  touch -d '61 minutes ago' "$back/.$name.json.brakmoor-tmp-AbCdEf"
  XDG_DATA_HOME=$E2E_DIR/data start_game "$E2E_ROOT" --record
  to_title
  expect_eq "$(ls -A "$back" | LC_ALL=C sort | tr '\n' ' ')" "$name-2.json $name.json " "the folder after the start"
  cmp -s "$back/$name-2.json" "$E2E_ROOT/tests/golden/esc.json" || fail "$name-2.json is not the replay that was left"
  rm "$back/$name-2.json" "$back/$name.json"
  start_story
  skip_story
  abandon_game
  only_replay "$back" -abandoned
  leave_title
  expect_eq "$(grep -v '^ALSA' "$E2E_DIR/stderr" || true)" "" "standard error"
}

run_case() {
  local t0
  [ "$1" != close-button ] || E2E_SCREEN=1280x1024x24
  e2e_setup "$E2E_BIN_ARG"
  trap 'unmount_all; e2e_cleanup' EXIT
  tool_beside_game testfs brakmoor-testfs
  tool_beside_game replay brakmoor-replay
  t0=$(now_us)
  case $1 in
    terminal) terminal ;;
    close-button) close_button ;;
    two-machines) two_machines ;;
    linkless) linkless ;;
  esac
  echo $((($(now_us) - t0) / 1000))
}

E2E_BIN_ARG=$1
run_named_case

folder_jobs=${FOLDER_JOBS:-3}
[ -n "${FOLDER_JOBS:-}" ] || [ "$(nproc)" -gt 2 ] || folder_jobs=1
run_cases "$E2E_BIN_ARG" "$folder_jobs" "${FOLDER_RUNS:-1}"
echo "PASS: $(basename "$0" .sh)"
