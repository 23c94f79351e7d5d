# SPDX-License-Identifier: GPL-3.0-or-later
# The walks between screens that most tests take, each step waited for: keys
# held until the screen they lead to shows, the way from the start to the
# title, through the story into a game and back, out of the program, and a
# playback stopped on its game-over screen.  Sourced by lib.sh.

# Holds key $1 down long enough for a 30 Hz logic step to see it.
hold() {
  xdotool keydown "$1"
  game_sleep "${2:-0.2}"
  xdotool keyup "$1"
  game_sleep 0.1
}

# Presses that wait for what they do.  The game reads held keys once a 30 Hz
# step, and a loaded machine can hold a step back past any fixed hold: the
# key stays down until the check "$@" holds (at most 4 s), and is then let go
# for a few steps.  The title and the game take a held key only once a step
# of theirs has seen it up, so a press made before that has no effect: it is
# let go and made once more, and the retry is said on standard error.
press_until() {
  local key=$1 what=$2 try
  shift 2
  for try in 1 2; do
    xdotool keydown "$key"
    poll_until 4 "$@" && { xdotool keyup "$key"; game_sleep 0.1; return 0; }
    xdotool keyup "$key"
    [ $try = 2 ] || echo "retry: $what not seen after 4 s with $key held; pressing it again" >&2
    sleep 0.2
  done
  fail "$what: not seen after two presses of $key"
}
# Taps n into the key buffer, with key $1 held down (or none), until the check
# "$@" holds; a tap that the story's guard cleared is made once more.
tap_until() {
  local held=$1 what=$2 try
  shift 2
  for try in 1 2; do
    [ -z "$held" ] || xdotool keydown "$held" sleep 0.1
    xdotool key n
    poll_until 4 "$@" && { [ -z "$held" ] || xdotool keyup "$held"; return 0; }
    [ -z "$held" ] || xdotool keyup "$held"
    [ $try = 2 ] || echo "retry: $what not seen 4 s after a tap; tapping again" >&2
  done
  fail "$what: not seen after two taps"
}

# From the start of the game to the title screen.  The intro lasts 2 s, which
# a loaded machine's screenshots can miss: the test waits for the title,
# which lasts, and ends the intro with a key only when it saw the intro.
# Tests of the intro itself use wait_intro.
to_title() {
  wait_window
  wait_until 20 "the intro or the title" on_screen is_intro_or_title
  is_title || xdotool key x
  wait_title 10 "after the intro"
}

# Space on Start, from the title: the story's first page.
start_story() {
  press_until space "story page 0 after Space on Start" on_screen story_page_is 0
  E2E_T_STORY=$(now_us)
}

# The story takes no key until the intro and the story together have run 10
# steps; 0.4 s of the game's clock after its first page was seen that time
# has usually passed (tap_until taps again when it had not).
story_guard() {
  local left=$((E2E_T_STORY + $(game_us 0.4) - $(now_us)))
  [ $left -le 0 ] || sleep "$(printf '%d.%06d' $((left / 1000000)) $((left % 1000000)))"
}

# A key with Esc held, for the key buffer.
esc_key() {
  xdotool keydown Escape sleep "${1:-0.1}" key n sleep "${2:-0.2}" keyup Escape
}

# From the story's first page: a key with Esc held skips it, into the game.
skip_story() {
  story_guard
  tap_until Escape "the game screen after a key with Esc held in the story" on_screen is_game
  game_sleep 0.1
}

# From the story's first page: one key a page, each page waited for, into the game.
read_story() {
  local page
  story_guard
  for page in 1 2 3 4 5 6; do
    tap_until "" "story page $page" on_screen story_page_is $page
  done
  tap_until "" "the game screen after the last story page" on_screen is_game
  game_sleep 0.1
}

# Esc in a game abandons it for the title screen.
abandon_game() {
  press_until Escape "the title screen after Esc in a game" on_screen is_title
  game_sleep 0.1
}

# Esc on the title screen ends the program with status 0 (and $1 names the case).
leave_title() {
  press_until Escape "${1:+$1: }the end of the program after Esc on the title" game_ended
  expect_eq "$(wait_exit 1)" 0 "${1:+$1: }exit status after Esc on the title"
}

picture_changed() {
  "$E2E_PICTURE" "$E2E_DIR/now.png"
  [ "$(compare -metric AE "$E2E_DIR/before.png" "$E2E_DIR/now.png" null: 2>&1)" != 0 ]
}
# The game goes on and answers its keys, seen in the pictures that command
# $2 takes (into the file it is given): an arrow held until the picture
# changes turns the ruler, and Left and Right cannot both be its facing.
# Waiting for the board to move would not do: it can stand still for
# seconds on its own.
game_answers() {
  local what=$1 k
  E2E_PICTURE=$2
  "$E2E_PICTURE" "$E2E_DIR/before.png"
  for k in Left Right; do
    xdotool keydown $k
    poll_until 4 picture_changed && { xdotool keyup $k; game_sleep 0.1; return 0; }
    xdotool keyup $k
    game_sleep 0.1
  done
  fail "$what: neither Left nor Right changed the picture"
}

# Waits, for a playback of $1 steps started at E2E_SPEED=10, until it has
# shown its game-over screen, and leaves the game stopped (SIGSTOP) on it with
# the screenshot in shot.png: at ten times the pace that screen lasts only
# half a second.  The caller continues the game (kill -CONT).
freeze_on_gameover() {
  local try
  playback_over() { said_gameover || game_ended; }
  wait_until $(($1 / 300 + 20)) "the end of the playback" playback_over
  said_gameover || fail "the playback ended without its game-over screen: $(tail -3 "$E2E_DIR/stderr")"
  for try in $(seq 1 50); do
    kill -STOP "$E2E_GAME_PID"
    shot
    is_gameover && return 0
    kill -CONT "$E2E_GAME_PID"
    game_ended && break
    sleep 0.02
  done
  fail "the playback's game-over screen was not seen"
}
