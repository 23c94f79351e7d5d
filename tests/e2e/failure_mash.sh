# SPDX-License-Identifier: GPL-3.0-or-later
# A minute and more of random key mashing and mouse clicks on every screen.
# The first part mashes at the real pace (intro, title, story, game); the
# second runs the game's clock ten times faster under faketime, walks from the
# title into games and mashes them until they are lost, and mashes the
# game-over screen too.  Leaving from the title screen is a clean end and the
# game is started again; any other end fails.  Finally Esc presses alone must
# end the program with status 0.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

seed=${MASH_SEED:-$$}
RANDOM=$seed
echo "mash seed $seed (MASH_SEED=$seed reproduces the choices)"
# libfaketime is preloaded after a sanitizer's runtime: tell ASan that is fine.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

keys=(Up Down Left Right Up Down Left Right space space Return Escape Tab BackSpace a n q x z 1 9 F1 Shift_L)
speed=""
starts=0

launch() {
  if [ -n "$speed" ]; then
    (cd "$E2E_ROOT" && exec faketime -f "+0 x$speed" "$E2E_BIN" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
  else
    (cd "$E2E_ROOT" && exec "$E2E_BIN" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
  fi
  E2E_GAME_PID=$!
  starts=$((starts + 1))
  wait_window
  # At the real pace the intro is looked for before the first key can end
  # it; a loaded machine's screenshots may miss it, and a later start then
  # has to catch it (the session waits for every screen).
  if [ -z "$speed" ]; then
    wait_until 20 "the intro or the title" on_screen is_intro_or_title
    if is_intro; then echo intro; else echo title; fi >>"$E2E_DIR/seen.log"
  fi
}

# The screen in the last screenshot.
screen() {
  if is_title; then echo title; return; fi
  if is_game; then echo game; return; fi
  if canvas_colours 4 10 72 8 | grep -x '100,100,100' >/dev/null; then echo gameover; return; fi
  case "$(story_page)" in none*) ;; *) echo story; return ;; esac
  if is_intro; then echo intro; else echo other; fi
}

# One random action.  Esc is rare on the title screen (it ends the program);
# during a game it comes now and then at the real pace and is left out when the clock runs
# fast, so that those games last until they are lost.
mash() {
  local r=$((RANDOM % 10)) k
  if [ $r -lt 2 ]; then
    xdotool mousemove $((RANDOM % 640)) $((RANDOM % 480)) mousedown $((RANDOM % 3 + 1)) \
      sleep 0.0$((RANDOM % 9 + 1)) mouseup 1 mouseup 2 mouseup 3
    return
  fi
  k=${keys[$((RANDOM % ${#keys[@]}))]}
  if [ "$k" = Escape ]; then
    case $1 in
      game) [ -z "$speed" ] && [ $((RANDOM % 2)) -eq 0 ] || k=space ;;
      title) [ $((RANDOM % 8)) -eq 0 ] || k=Down ;;
    esac
  fi
  if [ $r -lt 4 ]; then
    xdotool keydown "$k" keydown "${keys[$((RANDOM % 4))]}" sleep 0.0$((RANDOM % 9 + 1)) \
      keyup "${keys[$((RANDOM % 4))]}" keyup Up keyup Down keyup Left keyup Right keyup "$k"
  else
    xdotool keydown "$k" sleep 0.0$((RANDOM % 9 + 1)) keyup "$k"
  fi
}

# A game that ended by itself must have left from the title screen: start it again.
relaunch_if_left() {
  local status
  kill -0 "$E2E_GAME_PID" 2>/dev/null && return
  wait "$E2E_GAME_PID"; status=$?
  E2E_GAME_PID=""
  [ $status -eq 0 ] || fail "the game ended with status $status: $(tail -5 "$E2E_DIR/stderr")"
  echo "left from the title" >>"$E2E_DIR/seen.log"
  launch
}

# Still alive and answering: Esc presses alone lead out of every screen.
leave_by_esc() {
  local i
  for i in $(seq 1 30); do
    kill -0 "$E2E_GAME_PID" 2>/dev/null || break
    hold Escape 0.15
  done
  expect_eq "$(wait_exit 5)" 0 "exit status after the Esc presses $1"
}

# Mashes for at least $1 seconds, and on until every screen named in $2 was
# seen (at most $3 seconds).
session() {
  local min=$1 want=$2 max=$3 t0=$SECONDS current=other n=0
  launch
  while :; do
    relaunch_if_left
    # With the clock fast, a look before every action, so that no game-over
    # screen goes unseen; the walk to the game is then direct.
    if [ -n "$speed" ] || [ $((n % 2)) -eq 0 ]; then
      shot
      current=$(screen)
      echo "$current" >>"$E2E_DIR/seen.log"
    fi
    case $speed,$current in
      ?*,title) if [ "$(title_selected)" = 1 ]; then hold Down 0.05; else hold space 0.05; fi ;;
      ?*,story) esc_key 0.05 0.05 ;;
      *) mash "$current" ;;
    esac
    n=$((n + 1))
    local elapsed=$((SECONDS - t0)) missing=""
    for s in $want; do grep -qx "$s" "$E2E_DIR/seen.log" || missing="$missing $s"; done
    [ $elapsed -ge "$min" ] && [ -z "$missing" ] && break
    [ $elapsed -ge "$max" ] && fail "after $elapsed s of mashing never saw:$missing (saw: $(sort "$E2E_DIR/seen.log" | uniq -c | tr -s " \n" " "))"
  done
}

: >"$E2E_DIR/seen.log"
session 35 "intro title story game" 90
leave_by_esc "after mashing at the real pace"
speed=10
session 25 "gameover" 120
leave_by_esc "after mashing with the fast clock"
echo "game starts: $starts; screens seen: $(sort "$E2E_DIR/seen.log" | uniq -c | tr -s ' \n' ' ')"
e2e_pass
