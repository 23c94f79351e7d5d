# SPDX-License-Identifier: GPL-3.0-or-later
# Ending the game while the library is stuck: SIGTERM and SIGINT on the title
# screen with the X server frozen (SIGSTOP), and with the sound output no
# longer draining (ALSA's file sink into a FIFO whose reader is stopped, as
# a hung sound server would leave it).  The library's own exit then waits for
# good; the game must still end by the signal within about a second.  The
# bound is the watchdog's 0.8 s and a margin for a busy machine (STUCK_MS,
# default 2500 ms); a game without the watchdog never ends, and is killed
# after 10 s.  Each case runs on its own display, one at a time, STUCK_RUNS
# times (default 1); the summary gives the runs and the slowest exit.
source "$(dirname "$0")/lib.sh"

# name  what is stuck  signal  status
cases=(
  "xfrozen-term    x      TERM  143"
  "xfrozen-int     x      INT   130"
  "soundstuck-term sound  TERM  143"
  "soundstuck-int  sound  INT   130"
)
bound=${STUCK_MS:-2500}
reader=""  # the FIFO's reader

stopped() { [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = T ]; }
sound_read() { [ "$(stat -c %s "$E2E_DIR/sound.raw" 2>/dev/null || echo 0)" -ge "$1" ]; }
# Some thread of the game blocked in write() on the FIFO (its /proc syscall
# line: 1, then the descriptor in hex).
writing_sound() {
  local fd t
  fd=$(ls -l "/proc/$E2E_GAME_PID/fd" 2>/dev/null | awk -v f="$E2E_DIR/sound.fifo" '$NF == f { print $(NF - 2) }')
  [ -n "$fd" ] || return 1
  for t in /proc/"$E2E_GAME_PID"/task/*; do
    [ "$(cut -d' ' -f1,2 "$t/syscall" 2>/dev/null)" = "1 $(printf '0x%x' "$fd")" ] && return 0
  done
  return 1
}

# One run of one case; prints the exit's milliseconds on success.
run_case() {
  local name=$1 what=$2 sig=$3 status=$4
  e2e_setup "$E2E_BIN_ARG"
  # A stopped server or reader is let go first, or the cleanup would wait on it.
  trap '[ -z "$reader" ] || { kill -CONT "$reader"; kill "$reader"; } 2>/dev/null || true
        kill -CONT "$E2E_XVFB_PID" 2>/dev/null || true; e2e_cleanup' EXIT
  if [ "$what" = sound ]; then
    sound_on || fail "$name: this build has its sound turned off"
    mkfifo "$E2E_DIR/sound.fifo"
    cat >"$E2E_DIR/asound.conf" <<AC
pcm.!default { type plug; slave { pcm "cap"; format S16_LE } }
pcm.cap { type file; slave.pcm "nul"; file "$E2E_DIR/sound.fifo"; format "raw" }
pcm.nul { type null }
ctl.!default { type hw card 0 }
AC
    (exec cat "$E2E_DIR/sound.fifo" >"$E2E_DIR/sound.raw") &
    reader=$!
  fi
  start_game
  to_title
  if [ "$what" = x ]; then
    kill -STOP "$E2E_XVFB_PID"
    wait_until 10 "$name: the X server stopped" stopped "$E2E_XVFB_PID"
  else
    wait_until 20 "$name: sound through the FIFO" sound_read 100000
    kill -STOP "$reader"
    wait_until 20 "$name: the game blocked writing its sound" writing_sound
  fi
  local t0 t1 got=0 pid=$E2E_GAME_PID
  t0=$(now_us)
  kill -s "$sig" "$pid"
  poll_until 10 game_ended || { kill -KILL "$pid"; fail "$name: the game still ran 10 s after SIG$sig"; }
  t1=$(now_us)
  wait "$pid" || got=$?
  E2E_GAME_PID=""
  expect_eq "$got" "$status" "$name: exit status (standard error: $(grep -v '^ALSA' "$E2E_DIR/stderr" | tail -2 | tr '\n' ' ' || true))"
  local ms=$(((t1 - t0) / 1000))
  [ "$ms" -le "$bound" ] || fail "$name: the game took $ms ms to end"
  echo "$ms"
}

E2E_BIN_ARG=$1
run_named_case

run_cases "$E2E_BIN_ARG" 1 "${STUCK_RUNS:-1}"
echo "PASS: $(basename "$0" .sh)"
