# SPDX-License-Identifier: GPL-3.0-or-later
# A test's surroundings: an Xvfb display of its own, a window manager for the
# tests that want one, sound into a capture file, a stand-in for the library's
# message box, and the game's process, on a slowed or quickened clock when
# asked.  Sourced by lib.sh; bench/xvfb.sh takes xvfb_start and stand_ins.

E2E_BIN=""
E2E_DIR=""
E2E_GAME_PID=""
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_T_BEFORE=0  # now_us times: the game's start or the last look that found no window,
E2E_T_INTRO=0   # the first sight of the intro card,
E2E_T_STORY=0   # and of the story's first page

# Starts an Xvfb of screen $2 (default 640x480x24), logging to $1/xvfb.log,
# on a display it picks itself (-displayfd): it names the first number whose
# sockets, the abstract and the file one, it could all make its own, so a
# client of this display never reaches another test's server.  Without
# -noreset the server resets whenever its last client leaves (a game that
# ended, a screenshot taken) and drops whoever connects meanwhile.  Sets
# XVFB_PID, and XVFB_DISPLAY (":N") once the server takes clients, within
# 30 s; returns 1 when it never does.
xvfb_start() {
  local fifo n=""
  fifo=$(mktemp -u "$1/displayfd.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${2:-640x480x24}" -nolisten tcp -noreset -ardelay 30000 \
    3>"$fifo" >>"$1/xvfb.log" 2>&1 &
  XVFB_PID=$!
  read -r -t 30 n <"$fifo" || true
  rm -f "$fifo"
  XVFB_DISPLAY=${n:+:$n}
  [ -n "$n" ]
}

# Makes directory $1 the home, with two stand-ins: an xmessage that logs
# Allegro's messages to $1/messages.log, where the real one would wait for a
# click, and an ALSA default device that writes the sound to $1/audio.wav.
stand_ins() {
  mkdir -p "$1/bin"
  cat >"$1/bin/xmessage" <<XM
#!/bin/sh
printf '%s\n' "\$*" >>"$1/messages.log"
exit 101
XM
  chmod +x "$1/bin/xmessage"
  export PATH="$1/bin:$PATH"
  cat >"$1/asound.conf" <<AC
pcm.!default { type plug; slave { pcm "cap"; format S16_LE } }
pcm.cap { type file; slave.pcm "nul"; file "$1/audio.wav"; format "wav" }
pcm.nul { type null }
ctl.!default { type hw card 0 }
AC
  export ALSA_CONFIG_PATH="$1/asound.conf"
  export HOME="$1"
}

e2e_cleanup() {
  trap - ERR
  [ -z "$E2E_GAME_PID" ] || kill -9 "$E2E_GAME_PID" 2>/dev/null || true
  [ -z "$E2E_WM_PID" ] || kill "$E2E_WM_PID" 2>/dev/null || true
  [ -z "$E2E_XVFB_PID" ] || { kill "$E2E_XVFB_PID" 2>/dev/null; wait "$E2E_XVFB_PID" 2>/dev/null; } || true
  [ -z "$E2E_DIR" ] || rm -rf "$E2E_DIR"
}

# Starts Xvfb (of size $E2E_SCREEN, default 640x480x24) on a free display;
# sets DISPLAY, E2E_DIR, PATH, ALSA_CONFIG_PATH, HOME.
e2e_setup() {
  E2E_BIN=$(readlink -f "$1")
  [ -x "$E2E_BIN" ] || { echo "no game binary at $1" >&2; exit 1; }
  E2E_DIR=$(mktemp -d /tmp/brakmoor-e2e.XXXXXX)
  trap e2e_cleanup EXIT
  unset DISPLAY
  if xvfb_start "$E2E_DIR" "${E2E_SCREEN:-640x480x24}"; then export DISPLAY=$XVFB_DISPLAY; fi
  E2E_XVFB_PID=$XVFB_PID
  [ -n "${DISPLAY:-}" ] || fail "could not start Xvfb: $(tail -3 "$E2E_DIR/xvfb.log")"
  stand_ins "$E2E_DIR"
}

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

# Installs the build into $E2E_DIR/prefix, as a user's `cmake --install`
# does; `prefix` and `launcher` then name it and its launcher.
install_into_prefix() {
  prefix="$E2E_DIR/prefix"
  cmake --install "$(dirname "$E2E_BIN")" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 \
    || fail "cmake --install failed: $(cat "$E2E_DIR/install.log")"
  launcher="$prefix/bin/brakmoor"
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

# Sets the variable named $1 to the path of the tool $2, built beside the
# game; fails the test when it is not there.
tool_beside_game() {
  local path
  path="$(dirname "$E2E_BIN")/tools/$2"
  [ -x "$path" ] || fail "no $2 beside the game at $path"
  printf -v "$1" '%s' "$path"
}
