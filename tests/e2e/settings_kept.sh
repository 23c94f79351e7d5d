# SPDX-License-Identifier: GPL-3.0-or-later
# The settings file as the player keeps it, rewritten by M during play on a
# slow disk:
# - the file is a link into a folder of dotfiles, with a comment, an unknown
#   entry and a bad one (each one line on standard error, the rest taken),
#   and entries added by hand while the game runs;
# - the write's first fsync is held 20 s (strace), and the game goes on
#   answering its keys while that write is under way;
# - then the link is still a link, and its target holds every line it had
#   with mute = yes added, keeps its mode, and nothing else lies beside it;
# - SIGTERM during M's write ends the game once the write is done.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
config="$HOME/.config/brakmoor"
dotfiles="$E2E_DIR/dotfiles"
target="$dotfiles/brakmoor.cfg"
mkdir -p "$config" "$dotfiles"
printf '# kept in git\n[brakmoor]\nvolume = 30\nspeed = 11\nscale = 0\n' >"$target"
chmod 0644 "$target"
ln -s ../../dotfiles/brakmoor.cfg "$config/settings.cfg"

# Starts the game with its first fsync held $1 microseconds.
start_slow_sync() {
  (cd "$E2E_ROOT" && exec strace -f -qq -y --seccomp-bpf -o "$E2E_DIR/strace.log" -e trace=fsync,rename \
     -e inject=fsync:delay_enter="$1":when=1 "$E2E_BIN" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
  E2E_GAME_PID=$!
}

# Files in folder $1 other than $2.
others_in() { ls -A "$1" 2>/dev/null | grep -vx -- "$2" || true; }
being_written() { [ -n "$(others_in "$1" "$2")" ]; }
screen_picture() { shot; cp "$E2E_DIR/shot.png" "$1"; }
muted_in_file() { grep -x 'mute = yes' "$target" >/dev/null; }

start_slow_sync 20000000
to_title
start_story
skip_story
game_answers "the game before M" screen_picture
printf 'record = no\ndisplay = fullscreen\n' >>"$target"
press_until m "the settings being written after M" being_written "$dotfiles" brakmoor.cfg
game_answers "the game while its settings are written" screen_picture
being_written "$dotfiles" brakmoor.cfg ||
  fail "the settings write was over before the game was seen answering: $(cat "$E2E_DIR/strace.log")"
wait_until 60 "mute = yes in the settings file after the slow write" muted_in_file
expect_eq "$(cat "$target")" "$(printf '# kept in git\n[brakmoor]\nvolume = 30\nspeed = 11\nscale = 0\nrecord = no\ndisplay = fullscreen\nmute = yes')" \
  "the settings file after M"
expect_eq "$(readlink "$config/settings.cfg")" ../../dotfiles/brakmoor.cfg "the link after M"
expect_eq "$(stat -c %a "$target")" 644 "the mode of the file after M"
wait_until 10 "the temporary file gone" eval '! being_written "$dotfiles" brakmoor.cfg'
expect_eq "$(others_in "$config" settings.cfg)" "" "files beside the link"
grep -F "fsync(" "$E2E_DIR/strace.log" | sed -n 1p | grep -F ".brakmoor.cfg.brakmoor-tmp-" >/dev/null ||
  fail "the fsync held was not the settings file's: $(grep -F 'fsync(' "$E2E_DIR/strace.log" | sed -n 1p)"
abandon_game
leave_title
expect_eq "$(grep -v -e '^ALSA' -e '^strace:' "$E2E_DIR/stderr" || true)" \
  "$(printf '%s\n' "brakmoor: the settings file $config/settings.cfg: unknown entry 'speed'; passed over" \
       "brakmoor: the settings file $config/settings.cfg: scale = '0' is not a whole number from 1 to 100; its default holds")" \
  "standard error"

# SIGTERM while M's write is under way: the game ends once it is done.
start_slow_sync 300000
to_title
start_story
skip_story
press_until m "the settings being written after M, before SIGTERM" being_written "$dotfiles" brakmoor.cfg
kill -TERM "$(pgrep -P "$E2E_GAME_PID")"
await_exit 10
expect_eq "$(grep -x 'mute = .*' "$target")" "mute = no" "the mute in the settings file after SIGTERM during its write"
expect_eq "$(others_in "$dotfiles" brakmoor.cfg)" "" "files beside the settings file after SIGTERM"
e2e_pass
