#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Twenty malformed replays, each through `brakmoor --play` (with no display,
# so a refusal comes before any window) and through brakmoor-replay, of one
# build tree: a line per run with the status, whether a core was dumped, the
# size of standard error, whether it holds a control byte, whether a
# sanitizer or the C++ runtime spoke, and the message's start.
#
#   bash tools/hostile-replays.sh BUILD-DIR     # build-test, build-asan, ...
set -uo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/brakmoor-hostile.XXXXXX)
trap 'rm -rf "$work"' EXIT
files=$work/files
mkdir "$files"
game() { printf '{"games":[{"seed":1,"other_count0":0,"steps":[%b]%b}]}' "$1" "${2:-}"; }  # with printf's escapes
many() { head -c "$2" /dev/zero | tr '\0' "$1"; }  # $2 times the character $1

printf '{"games":[{"seed":1e400,"other_count0":0,"steps":[]}]}' >"$files/01-seed-1e400.json"
printf '{"games":[{"seed":1,"other_count0":-1e400,"steps":[]}]}' >"$files/02-clock-minus-1e400.json"
game '' ',"later":1E309' >"$files/03-unknown-field-1E309.json"
game '"",1e400' >"$files/04-step-1e400.json"
printf '{"games":[],"x":[[{"y":-1e400}]]}' >"$files/05-nested-unknown-field-overflow.json"
{ printf '{"games":[{"seed":1'; many 0 1048576; printf 'e400}]}'; } >"$files/06-megabyte-number.json"
game '"\\u001b[2J\\u001b]0;title\\u0007"' >"$files/07-escape-sequences-in-step.json"
game '' ',"\\u001b]0;pwned\\u0007":1' >"$files/08-escape-in-field-name.json"
{ printf '{"games":[{"seed":1,"other_count0":0,"steps":["'; many Q $((60 << 20)); printf '"]}]}'; } >"$files/09-60-MiB-step.json"
{ printf '{"games":[{"seed":1,"other_count0":0,"steps":["'; many Q $((60 << 20)); } >"$files/10-60-MiB-unclosed-string.json"
game '"\xff"' >"$files/11-byte-ff-in-string.json"
game '"\\ud800"' >"$files/12-lone-surrogate.json"
game '"\x1b[2J"' >"$files/13-raw-esc-in-string.json"
game '"\\u009b2J"' >"$files/14-c1-csi-in-step.json"
{ printf '{"games":'; many '[' 100000; many ']' 100000; printf '}'; } >"$files/15-nested-100000-deep.json"
printf '{"games":[{"seed":"1","other_count0":0,"steps":[]}]}' >"$files/16-seed-a-string.json"
game '{"U":1}' >"$files/17-step-an-object.json"
printf '{"games":[{"seed":1,\0"other_count0":0,"steps":[]}]}' >"$files/18-nul-byte.json"
head -c 1000 "$(dirname "$0")/../tests/golden/murder.json" >"$files/19-cut-in-half.json"
truncate -s $(((64 << 20) + 1)) "$files/20-64-MiB-plus-one.json"

cd "$work" || exit 1
ulimit -c unlimited
for f in "$files"/*.json; do
  for prog in play tool; do
    rm -f core core.*
    if [ $prog = play ]; then
      DISPLAY= "$build/brakmoor" --play "$f" >out 2>err
    else
      "$build/tools/brakmoor-replay" "$f" >out 2>err
    fi
    status=$?
    core=no; ls core* >/dev/null 2>&1 && core=yes
    control=no; tr -d '\n' <err | LC_ALL=C grep -q '[[:cntrl:]]' && control=yes
    spoke=no; grep -q 'Sanitizer\|runtime error\|terminate called' err && spoke=yes
    printf '%s %s status %s core %s stderr %s bytes control %s sanitizer %s | %s\n' "$(basename "$f" .json)" \
      $prog $status $core "$(wc -c <err)" $control $spoke "$(head -c 100 err | tr -d '\n' | cat -v)"
  done
done
