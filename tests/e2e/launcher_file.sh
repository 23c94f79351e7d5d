# SPDX-License-Identifier: GPL-3.0-or-later
# What the installed launcher hands the game: a replay given alone, as a file
# manager gives the one it opens, is found from the caller's directory as the
# file of --play is; the number after --scale or --volume, and every other
# option, pass as they came.  A stand-in in the game's place writes down the
# arguments it gets.  The real game's --help lists the options that take a
# value: the launcher knows each of them.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
install_into_prefix
game="$prefix/libexec/brakmoor/brakmoor"
[ -x "$launcher" ] && [ -x "$game" ] || fail "no launcher or game under $prefix"
cat >"$game" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$E2E_DIR/args"
EOF
caller="$E2E_DIR/the caller's dir"
mkdir -p "$caller"

# The arguments the game gets from "brakmoor ARGS..." run in $caller, one a
# line; $caller in them stands for that directory.
handed() {
  rm -f "$E2E_DIR/args"
  (cd "$caller" && exec "$launcher" "$@") || fail "the launcher failed on $*"
  sed "s|^$caller|\$caller|" "$E2E_DIR/args"
}
while IFS='|' read -r args expected; do
  eval "set -- $args"
  expect_eq "$(handed "$@" | tr '\n' ' ')" "$expected" "what brakmoor $args hands the game"
done <<'EOF'
game.json|$caller/game.json 
"sub dir/a friend's game.json"|$caller/sub dir/a friend's game.json 
/abs/game.json|/abs/game.json 
--window game.json|--window $caller/game.json 
game.json --fullscreen|$caller/game.json --fullscreen 
--scale 3 game.json|--scale 3 $caller/game.json 
--volume 40 --mute|--volume 40 --mute 
--scale=2 --volume=7 x.json|--scale=2 --volume=7 $caller/x.json 
--play x.json y.json|--play $caller/x.json $caller/y.json 
""| 
EOF

# Each option that --help shows with a value: given before a name that could
# be a file, the launcher passes that name unchanged to all but --play.
options=$("$E2E_BIN" --help | sed -n 's/^  \(--[a-z-]*\) \([A-Z]\+\) .*/\1 \2/p')
[ -n "$options" ] || fail "--help shows no option with a value: $("$E2E_BIN" --help)"
while read -r option value; do
  case $value in FILE) want='$caller/7' ;; *) want=7 ;; esac
  expect_eq "$(handed "$option" 7 | tr '\n' ' ')" "$option $want " "the value of $option $value"
done <<<"$options"

# A replay alone, in a directory removed since, cannot be found.
gone="$E2E_DIR/gone"
mkdir "$gone"
status=0
(cd "$gone" && rmdir "$gone" && exec "$launcher" x.json) >"$E2E_DIR/out" 2>"$E2E_DIR/err" || status=$?
expect_eq "$status" 2 "status of a replay alone in a removed directory"
expect_eq "$(tail -n 1 "$E2E_DIR/err")" "brakmoor: cannot read x.json: the current directory no longer exists" \
  "the refusal of a replay alone in a removed directory"
e2e_pass
