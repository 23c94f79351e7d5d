# SPDX-License-Identifier: GPL-3.0-or-later
# The installed launcher changes to the data directory before it starts the
# game, yet a replay named on its command line is the caller's: a relative
# --play FILE or --play=FILE is found from the directory the launcher was
# started in, and refused in one line when that directory is gone.  A
# refusal names the file as found; an absolute path and the other options
# pass unchanged; a relative recording plays to its game-over screen.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
install_into_prefix
[ -x "$launcher" ] || fail "no launcher at $launcher"
# A sanitizer build's game runs silent through the allegro.cfg beside it.
cfg="$(dirname "$E2E_BIN")/allegro.cfg"
[ ! -f "$cfg" ] || cp "$cfg" "$prefix/libexec/brakmoor/"
caller="$E2E_DIR/the caller's dir"
mkdir -p "$caller/sub dir"
printf 'not json' >"$caller/bad.json"
cp "$caller/bad.json" "$caller/sub dir/bad.json"
cp "$E2E_ROOT/tests/golden/murder.json" "$caller/sub dir/murder.json"

# Without a display: a refused file names the path the game was given; a
# good one gets past the reading of the file to the display ("cannot start").
while IFS='|' read -r status message args; do
  got=0
  (cd "$caller" && unset DISPLAY && eval "exec \"\$launcher\" $args") >"$E2E_DIR/out" 2>"$E2E_DIR/err" || got=$?
  expect_eq "$got" "$status" "status of brakmoor $args"
  grep -qF -- "$message" "$E2E_DIR/err" || fail "brakmoor $args said '$(cat "$E2E_DIR/err")', not '$message'"
done <<EOF
2|brakmoor: $caller/bad.json: the script is not JSON|--play bad.json
2|brakmoor: $caller/sub dir/bad.json: the script is not JSON|--window --play="sub dir/bad.json"
2|brakmoor: $caller/sub dir/../bad.json: the script is not JSON|--play "sub dir/../bad.json" --fullscreen
2|brakmoor: $caller/bad.json: the script is not JSON|--play "\$PWD/bad.json"
2|brakmoor: cannot read $caller/--window: No such file or directory|--play --window
2|--play needs a replay file|--play=
1|Brakmoor cannot start|--play "sub dir/murder.json"
1|Brakmoor cannot start|--play="sub dir/murder.json" --window
EOF

# In a directory removed since, a relative replay cannot be found, and the
# launcher says so (after the shell's own warning, when no PWD came with the
# environment); an absolute one and no replay at all are found as anywhere.
gone="$E2E_DIR/gone"
while IFS='|' read -r status message args; do
  mkdir "$gone"
  got=0
  (cd "$gone" && rmdir "$gone" && unset DISPLAY && eval "exec \"\$launcher\" $args") >"$E2E_DIR/out" 2>"$E2E_DIR/err" || got=$?
  expect_eq "$got" "$status" "status of brakmoor $args in a removed directory"
  grep -qF -- "$message" "$E2E_DIR/err" || fail "brakmoor $args in a removed directory said '$(cat "$E2E_DIR/err")', not '$message'"
done <<EOF
2|brakmoor: cannot read x.json: the current directory no longer exists|--play x.json
2|brakmoor: cannot read sub/x.json: the current directory no longer exists|--window --play=sub/x.json
2|brakmoor: $caller/bad.json: the script is not JSON|--play "$caller/bad.json"
1|Brakmoor cannot start|--window
EOF
for pwd in exported unset; do
  expect_eq "$(
    mkdir "$gone" && cd "$gone" && rmdir "$gone" && unset DISPLAY
    if [ $pwd = exported ]; then export PWD; else unset PWD; fi
    "$launcher" --play x.json 2>&1 >/dev/null | tail -n 1
  )" "brakmoor: cannot read x.json: the current directory no longer exists" "the refusal in a removed directory, PWD $pwd"
done

# On the display, the relative recording plays to its game-over screen.
E2E_SPEED=10 E2E_BIN="$launcher" start_game "$caller" --play "sub dir/murder.json"
await_exit 60
expect_eq "$status" 0 "exit status of the relative playback"
said_gameover || fail "the relative playback showed no game-over screen: $(tail -3 "$E2E_DIR/stderr")"
e2e_pass
