#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Malformed replays, each through `brakmoor --play` (with no display, so a
# refusal comes before any window) and through brakmoor-replay, of one build
# tree: a line per run with the status, whether a core was dumped, the size
# of standard error, whether it holds a control byte, whether a sanitizer or
# the C++ runtime spoke, the seconds and the maximum resident set it took
# (and, for a file of a megabyte or more, that as a multiple of its size),
# and the message's start.  Twenty small ones, then thirteen of 64 MiB:
# hostile ones, the largest replay the game reads, and one hostile one under
# a limit of 800,000 KiB of address space.  A run is stopped after
# $HOSTILE_TIMEOUT seconds (default 60; status 124); $HOSTILE_ONLY, when
# set, picks the files whose names hold it.
#
#   bash tools/hostile-replays.sh BUILD-DIR     # build-test, build-asan, ...
set -uo pipefail
timeout=${HOSTILE_TIMEOUT:-60}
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

# 64 MiB: $1, then $2 repeated to fill the rest but for $3, which ends it.
fill() {
  local room=$(((64 << 20) - ${#1} - ${#3}))
  { printf '%s' "$1"; yes "$2" | tr -d '\n' | head -c $((room / ${#2} * ${#2})); printf '%s' "$3"; }
}
fill '{"games":[],"x":[' '{},' '{}]}' >"$files/21-objects-in-an-unknown-field.json"
fill '{"games":[' '{},' '{}]}' >"$files/22-empty-games.json"
fill '{"games":[],"x":[' '"QQQQQQQQQQQQ",' '""]}' >"$files/23-strings-in-an-unknown-field.json"
fill '{"games":[],"x":[' '0,' '0]}' >"$files/24-zeros-in-an-unknown-field.json"
fill '{"games":[],"x":[' '[],' '[]]}' >"$files/25-lists-in-an-unknown-field.json"
fill '[' '"QQQQQQQQQQQQ",' '""]' >"$files/26-strings-at-the-top.json"
fill '[' '0,' '0]' >"$files/27-zeros-at-the-top.json"
fill '[' '{},' '{}]' >"$files/28-objects-at-the-top.json"
fill '{"games":[],"x":"' 'Q' '"}' >"$files/29-one-string-in-an-unknown-field.json"
# Left with Esc at its second step: the rest is not played.
fill '{"games":[{"seed":1,"other_count0":0,"steps":["","E"' ',""' ']}]}' >"$files/30-valid-64-MiB.json"
cp "$files/25-lists-in-an-unknown-field.json" "$files/31-lists-in-an-unknown-field-in-800-MB.json"  # under ulimit -v 800000
# Objects in a list that hold a field each, read to the end.
fill '{"games":[],"x":[' '{"a":1},' '{}]}' >"$files/32-objects-of-a-field-in-an-unknown-field.json"
fill '{"games":[' '{"seed":1},' '{}]}' >"$files/33-games-of-one-field.json"

cd "$work" || exit 1
ulimit -c unlimited
for f in "$files"/*.json; do
  [[ $f == *${HOSTILE_ONLY:-}* ]] || continue
  limit=unlimited
  # A sanitizer's reserved address space cannot live under a limit.
  [[ $f == *-in-800-MB.json && $(ldd "$build/brakmoor") != *libasan* ]] && limit=800000
  for prog in play tool; do
    rm -f core core.*
    if [ $prog = play ]; then
      (ulimit -v $limit; DISPLAY= exec /usr/bin/time -f '%e %M' -o usage timeout "$timeout" \
        "$build/brakmoor" --play "$f") >out 2>err
    else
      (ulimit -v $limit; exec /usr/bin/time -f '%e %M' -o usage timeout "$timeout" \
        "$build/tools/brakmoor-replay" "$f") >out 2>err
    fi
    status=$?
    core=no; ls core* >/dev/null 2>&1 && core=yes
    control=no; tr -d '\n' <err | LC_ALL=C grep -q '[[:cntrl:]]' && control=yes
    spoke=no; grep -q 'Sanitizer\|runtime error\|terminate called' err && spoke=yes
    read -r seconds rss < <(grep -E '^[0-9.]+ [0-9]+$' usage)
    times=$(awk -v k="$rss" -v b="$(stat -c %s "$f")" 'BEGIN { if (b < 1048576) print "-"; else printf "%.1fx", k * 1024 / b }')
    printf '%s %s status %s core %s stderr %s bytes control %s sanitizer %s %s s %s KB (%s) | %s\n' \
      "$(basename "$f" .json)" $prog $status $core "$(wc -c <err)" $control $spoke "$seconds" "$rss" "$times" \
      "$(head -c 100 err | tr -d '\n' | cat -v)"
  done
done
