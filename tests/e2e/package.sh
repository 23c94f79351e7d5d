# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a packager and a new user get it: the upstream
# tarball made twice by tools/release.sh, from two clean clones of the commit
# checked out (tagged there alone), with the same bytes; a clean minimal
# Debian 12 (debootstrap's minbase root, kept as a tarball in the build tree)
# installs the Build-Depends of debian/control alone, builds the source
# package from a clone and that tarball, and the binary packages from the
# source package unpacked, running the package's own tests; lintian passes
# the .changes, .dsc and .deb, pedantic, with no unused override; autopkgtest runs
# debian/tests in a throwaway root made from the same tarball; dpkg -x
# unpacks the .deb into a fresh tree with Debian's layout for games, its files
# sit where the shell, desktops, software centres and man look, and the menu
# entry's command, run from another directory, reaches the title screen and
# leaves with Esc.  Installed in the clean root beside a desktop's tools, the
# package makes a replay known by its type and opened with the menu entry.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
build=$(dirname "$E2E_BIN")
for tool in git xz debootstrap unshare chroot autopkgtest readelf dpkg-deb dpkg-parsechangelog lintian hardening-check appstreamcli \
            desktop-file-validate man objdump identify compare sox; do
  command -v "$tool" >/dev/null || fail "$tool is missing (bash tools/deps.sh test installs it)"
done
version=$(dpkg-parsechangelog -l "$E2E_ROOT/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
project=$(sed -n 's/^project(brakmoor VERSION \([0-9.]*\).*/\1/p' "$E2E_ROOT/CMakeLists.txt")
expect_eq "${version%-*}" "$project" "upstream version of debian/changelog against CMakeLists.txt"
expect_eq "$(dpkg-parsechangelog -l "$E2E_ROOT/debian/changelog" -S Version | sed -n 's/.*-\([0-9]*\)$/\1/p')" 1 \
  "Debian revision of the first upload"
expect_eq "$(cat "$E2E_ROOT/debian/source/format")" "3.0 (quilt)" "source format"

# -- The upstream release, as the README makes it: a clean clone, its tag
# (made here, in the clone alone, on the commit checked out: a clone need not
# carry tags) and tools/release.sh.  Twice, from two clones: the same bytes.
head=$(git -C "$E2E_ROOT" rev-parse --verify HEAD) || fail "the package is released from a git clone; $E2E_ROOT is none"
[ -z "$(git -C "$E2E_ROOT" status --porcelain --untracked-files=no)" ] \
  || echo "package: uncommitted changes are left out; the release is made from $head"
for clone in one two; do
  repo="$E2E_DIR/$clone/brakmoor"
  git clone -q --no-checkout "$E2E_ROOT" "$repo" && git -C "$repo" -c advice.detachedHead=false checkout -q "$head" \
    || fail "cannot clone $E2E_ROOT"
  git -C "$repo" tag -l | xargs -r git -C "$repo" tag -d >/dev/null
  git -C "$repo" tag "v$project"
  made=$(bash "$repo/tools/release.sh" 2>"$E2E_DIR/release.err") || fail "tools/release.sh: $(cat "$E2E_DIR/release.err")"
  expect_eq "$made" "$E2E_DIR/$clone/brakmoor_$project.orig.tar.xz" "the tarball tools/release.sh names"
done
orig="$E2E_DIR/one/brakmoor_$project.orig.tar.xz"
cmp "$orig" "$E2E_DIR/two/brakmoor_$project.orig.tar.xz" >&2 || fail "two clones of one tag gave two tarballs"
tar -tJf "$orig" >"$E2E_DIR/orig.list" || fail "the tarball does not unpack"
expect_eq "$(grep -cv "^brakmoor-$project/" "$E2E_DIR/orig.list" || true)" 0 "tarball entries outside brakmoor-$project/"
expect_eq "$(grep -c "^brakmoor-$project/debian/" "$E2E_DIR/orig.list" || true)" 0 "entries of debian/ in the upstream tarball"
grep -qx "brakmoor-$project/tools/release.sh" "$E2E_DIR/orig.list" || fail "the tarball lacks tools/release.sh"
# Made again from the same clone, the same tarball, which is kept.
bash "$E2E_DIR/one/brakmoor/tools/release.sh" >/dev/null 2>"$E2E_DIR/release.err" \
  || fail "tools/release.sh again: $(cat "$E2E_DIR/release.err")"
cmp -s "$orig" "$E2E_DIR/two/brakmoor_$project.orig.tar.xz" || fail "tools/release.sh made the tarball anew, different"

# -- The clean root.  Its mounts are made in a mount namespace of their own,
# so none outlives the command and the clean-up never walks into /dev.
tarball="$build/package-root/bookworm-minbase.tar"
if [ ! -f "$tarball" ]; then
  mirror=http://deb.debian.org/debian
  sources=/etc/apt/sources.list.d/debian.sources
  [ ! -f "$sources" ] || mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' "$sources" | sed -n 1p)
  unshare --mount debootstrap --variant=minbase bookworm "$E2E_DIR/bootstrap" "$mirror" \
    >"$E2E_DIR/debootstrap.log" 2>&1 || fail "debootstrap failed: $(tail -n 20 "$E2E_DIR/debootstrap.log")"
  mkdir -p "$(dirname "$tarball")"
  tar -C "$E2E_DIR/bootstrap" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf "$E2E_DIR/bootstrap"
fi
chroot_root="$E2E_DIR/chroot"
mkdir -p "$chroot_root"
tar -C "$chroot_root" -xf "$tarball"
cp /etc/resolv.conf "$chroot_root/etc/resolv.conf"
# Runs the shell command $1 as root in the clean root, with /proc and /dev.
in_root() {
  unshare --mount --fork sh -c 'mount -t proc proc "$0/proc" && mount --rbind /dev "$0/dev" && exec chroot "$0" /bin/sh -c "$1"' \
    "$chroot_root" "$1"
}

# -- The packages, with what debian/control names and nothing the host has:
# the source package from the clone and the tarball beside it, the binary
# packages from that source package unpacked.
mkdir -p "$chroot_root/build"
cp -a "$E2E_DIR/one/brakmoor" "$chroot_root/build/brakmoor-$project"
cp "$orig" "$chroot_root/build/"
in_root "set -e; export DEBIAN_FRONTEND=noninteractive; apt-get update -q
  apt-get install -y -q --no-install-recommends dpkg-dev build-essential fakeroot
  cd /build/brakmoor-$project; apt-get build-dep -y -q ./
  dpkg-buildpackage -S -us -uc" >"$E2E_DIR/source.log" 2>&1 \
  || fail "the source package in a clean Debian 12 failed: $(tail -n 30 "$E2E_DIR/source.log")"
dsc="$chroot_root/build/brakmoor_$version.dsc"
[ -f "$dsc" ] || fail "dpkg-buildpackage -S made no $(basename "$dsc"): $(ls "$chroot_root/build")"
expect_eq "$(sed -n 's/^Format: //p' "$dsc")" "3.0 (quilt)" "the .dsc's format"
expect_eq "$(sed -n '/^Files:/,/^[^ ]/s/^ .* //p' "$dsc" | LC_ALL=C sort | tr '\n' ' ')" \
  "brakmoor_$version.debian.tar.xz brakmoor_$project.orig.tar.xz " "the files of the source package"
cmp -s "$orig" "$chroot_root/build/brakmoor_$project.orig.tar.xz" || fail "the source package changed the upstream tarball"
in_root "set -e; cd /build; dpkg-source -x brakmoor_$version.dsc unpacked; cd unpacked
  DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc -b" >"$E2E_DIR/build.log" 2>&1 \
  || fail "the build in a clean Debian 12 failed: $(tail -n 30 "$E2E_DIR/build.log")"
src="$chroot_root/build/unpacked"
# dh_auto_test ran the unit tests and the golden replays.
grep -E '^[0-9]+% tests passed, 0 tests failed out of [0-9]+' "$E2E_DIR/build.log" >/dev/null \
  || fail "the package build ran no tests: $(grep -n -A3 dh_auto_test "$E2E_DIR/build.log")"
grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: golden\.lost300 \.+ +Passed' "$E2E_DIR/build.log" >/dev/null \
  || fail "the package build replayed no golden game: $(grep -n 'golden\.' "$E2E_DIR/build.log")"
# Every test but those that need a display (label e2e) or a developer tool
# the package leaves out (label devtools): the asset and packaging checks too.
for test in assets.tilemap_is_generated_from_its_source assets.music_is_generated_from_its_score \
            packaging.icon_tool_refuses_bad_input Copyright.EveryBinaryTestInputCarriesTheLicenceOfWhatItIsMadeFrom; do
  grep -E "^ *[0-9]+/[0-9]+ Test +#[0-9]+: $test \.+ +Passed" "$E2E_DIR/build.log" >/dev/null \
    || fail "the package build did not pass $test: $(grep -n "$test" "$E2E_DIR/build.log")"
done
! grep -E 'Test +#[0-9]+: e2e\.' "$E2E_DIR/build.log" || fail "the package build ran a test that needs a display"
echo "package build: $(grep -E '^[0-9]+% tests passed' "$E2E_DIR/build.log")"
# The fortified build warns of an unchecked result that matters.
! grep -e '-Wunused-result' "$E2E_DIR/build.log" || fail "the package build warns of unused results"
out="$chroot_root/build"
expect_eq "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$E2E_ROOT"/packaging/*.metainfo.xml | sed -n 1p)" \
  "$project" "latest release in the AppStream metadata against CMakeLists.txt"
deb="$out/brakmoor_${version}_$arch.deb"
changes="$out/brakmoor_${version}_$arch.changes"
source_changes="$out/brakmoor_${version}_source.changes"
for file in "$deb" "$changes" "$source_changes"; do
  [ -f "$file" ] || fail "dpkg-buildpackage made no $(basename "$file"): $(ls "$out")"
done
expect_eq "$(dpkg-deb -f "$deb" Package)" brakmoor "package name"
expect_eq "$(dpkg-deb -f "$deb" Section)" games "package section"

# Debian's checker on both .changes and what they list (the .dsc, the
# tarballs and the .deb), with its pedantic and experimental tags: no error,
# no warning and no unused override; the other tags are listed.
lintian --pedantic -I -E --fail-on error,warning "$source_changes" "$changes" >"$E2E_DIR/lintian.log" \
  2>"$E2E_DIR/lintian.err" || fail "lintian: $(cat "$E2E_DIR/lintian.log" "$E2E_DIR/lintian.err")"
! grep -E 'unused-override|mismatched-override' "$E2E_DIR/lintian.log" || fail "lintian: an override is unused"
[ ! -s "$E2E_DIR/lintian.log" ] || echo "lintian: $(cat "$E2E_DIR/lintian.log")"

# debian/tests on the installed package, in a root unpacked from the same
# tarball and thrown away after, never on this machine.  autopkgtest's
# chroot back end mounts nothing: /proc and /dev are mounted for it, in a
# mount namespace of its own.
testbed="$E2E_DIR/testbed"
mkdir -p "$testbed"
tar -C "$testbed" -xf "$tarball"
cp /etc/resolv.conf "$testbed/etc/resolv.conf"
unshare --mount --fork sh -c 'mount -t proc proc "$0/proc" && mount --rbind /dev "$0/dev" && exec "$@"' "$testbed" \
  autopkgtest --output-dir "$E2E_DIR/autopkgtest" "$dsc" "$deb" -- chroot "$testbed" \
  >"$E2E_DIR/autopkgtest.log" 2>&1 || fail "autopkgtest: $(tail -n 40 "$E2E_DIR/autopkgtest.log")"
for test in title-screen play-recording; do
  grep -E "^$test +PASS" "$E2E_DIR/autopkgtest/summary" >/dev/null \
    || fail "autopkgtest did not pass $test: $(cat "$E2E_DIR/autopkgtest/summary")"
done

root="$E2E_DIR/root"
dpkg -x "$deb" "$root" || fail "dpkg -x cannot unpack $deb"
game="$root/usr/libexec/brakmoor/brakmoor"
launcher="$root/usr/games/brakmoor"
data="$root/usr/share/games/brakmoor"
[ -x "$game" ] || fail "no game binary at /usr/libexec/brakmoor/brakmoor"
[ -x "$launcher" ] || fail "no launcher at /usr/games/brakmoor"
for path in /usr/bin /usr/share/brakmoor /usr/share/man/man6/brakmoor.6; do
  [ ! -e "$root$path" ] || fail "the package has $path, outside Debian's layout for games"
done
for doc in copyright changelog.Debian.gz playing.md.gz wayland.md; do
  [ -f "$root/usr/share/doc/brakmoor/$doc" ] || fail "no /usr/share/doc/brakmoor/$doc: $(ls "$root/usr/share/doc/brakmoor")"
done
# The docs are the player's: the developer README stays in the repository;
# every file they link to is in the package, as dpkg -c lists it.
[ -z "$(find "$root/usr/share/doc/brakmoor" -name 'README*')" ] || fail "the package ships the developer README"
dpkg -c "$deb" | awk '{ print substr($6, 2) }' >"$E2E_DIR/contents"
links=0
while read -r doc; do
  text=$(case $doc in *.gz) zcat "$root$doc" ;; *) cat "$root$doc" ;; esac)
  for target in $(grep -o '](\([^)]*\))' <<<"$text" | sed 's/^](\(.*\))$/\1/; s/#.*//' | grep -Ev '^([a-z]+:|$)' || true); do
    path=$(realpath -m "$(dirname "$doc")/$target")
    grep -qx "$path" "$E2E_DIR/contents" || fail "$doc links to $target, which dpkg -c does not list"
    links=$((links + 1))
  done
done < <(grep -E '^/usr/share/doc/brakmoor/.*\.md(\.gz)?$' "$E2E_DIR/contents")
[ "$links" -ge 7 ] || fail "the player's docs link to $links files, not their pictures and the Wayland notes"

expect_eq "$(head -n 1 "$root/usr/share/doc/brakmoor/copyright")" \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "copyright file format"
expect_eq "$(zcat "$root/usr/share/doc/brakmoor/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version)" \
  "$(dpkg-deb -f "$deb" Version)" "version of the installed changelog"

# The hardening of dpkg-buildflags and debian/rules, as hardening-check reads
# it off the binary.  Two features it cannot see on Debian 12: stack clash
# probes exist only in functions with frames over a page (the game has none),
# and the linker marks control flow protection only when every object has it,
# which Debian 12's C start-up files (crt1.o, crti.o) lack.  For those the
# check is the compiler's: the flags on every compile, and each object the
# game is linked from marked.
hardening-check --nocfprotection "$game" >"$E2E_DIR/hardening.log" 2>&1 \
  || fail "hardening-check: $(cat "$E2E_DIR/hardening.log")"
for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
               "Read-only relocations" "Immediate binding"; do
  grep "^ $feature: yes" "$E2E_DIR/hardening.log" >/dev/null || fail "hardening-check: $(cat "$E2E_DIR/hardening.log")"
done
compiles=$(grep -E '/usr/bin/c\+\+ .* -c /build/unpacked/' "$E2E_DIR/build.log" || true)
[ -n "$compiles" ] || fail "no compile lines in the build log"
if [ "$arch" = amd64 ]; then
  unhardened=$(grep -v -e '-fstack-clash-protection' <<<"$compiles" | grep -c . || true)
  expect_eq "$unhardened" 0 "compiles without -fstack-clash-protection"
  unhardened=$(grep -v -e '-fcf-protection' <<<"$compiles" | grep -c . || true)
  expect_eq "$unhardened" 0 "compiles without -fcf-protection"
  objects=("$src"/obj-*/CMakeFiles/brakmoor.dir/src/app/*.o "$src"/obj-*/CMakeFiles/brakmoor_core.dir/src/*/*.o)
  [ -f "${objects[0]}" ] || fail "no objects of the game in the build tree"
  for object in "${objects[@]}"; do
    readelf -n "$object" | grep 'x86 feature: IBT, SHSTK' >/dev/null || fail "$object has no IBT and SHSTK mark"
  done
fi

# debian/rules adds the flags Debian 12's dpkg-buildflags lacks, and only
# those: with a dpkg-buildflags that gives them itself (as a newer one does,
# here made so by DEB_CXXFLAGS_APPEND) each is on the command line once.
for given in "" "-fstack-clash-protection -fcf-protection"; do
  flags=$(cd "$E2E_ROOT" && DEB_CXXFLAGS_APPEND="$given" DEB_HOST_ARCH_CPU=amd64 \
          make -s -f debian/rules --eval 'flags: ; @dpkg-buildflags --get CXXFLAGS' flags)
  for flag in -fstack-clash-protection -fcf-protection; do
    expect_eq "$(tr ' ' '\n' <<<"$flags" | grep -cx -e "$flag")" 1 "$flag in '$flags' (dpkg-buildflags giving '$given')"
  done
done

# What the package build compiles: the game, its icon tool and, for the
# tests, the replay tool, the data-file generators and the unit tests; none
# of the other developer tools.
for tool in brakmoor-bot brakmoor-screenshots xmrender brakmoor-bench; do
  [ -z "$(find "$src"/obj-* -name "$tool" -type f)" ] || fail "the package build compiled $tool"
done

# Every library the game links directly must come from a package it depends on.
depends=" $(dpkg-deb -f "$deb" Depends | sed -E 's/ *\([^)]*\)//g; s/,/ /g') "
needed=$(objdump -p "$game" | awk '/NEEDED/ { print $2 }')
for soname in liballeg.so.4.4 libdumb.so.1; do
  grep -qx "$soname" <<<"$needed" || fail "the game does not link $soname (links: $needed)"
done
for soname in $needed; do
  path=$(ldd "$game" | awk -v s="$soname" '$1 == s { print $3 }')
  [ -n "$path" ] || fail "ldd does not find $soname"
  case $path in /usr/*) other=${path#/usr} ;; *) other=/usr$path ;; esac  # merged /usr
  owner=$( (dpkg -S "$path" 2>/dev/null || dpkg -S "$other" 2>/dev/null) | sed -n 1p | cut -d: -f1)
  [ -n "$owner" ] || fail "no Debian package owns $path"
  [[ $depends == *" $owner "* ]] || fail "$soname comes from $owner, which Depends ($depends) lacks"
done

# The game reads the library's private structures, which its soname does not
# cover: the dependency is bounded above, and the library the package was
# built and tested with lies within it.
bound=$(dpkg-deb -f "$deb" Depends | grep -o 'liballegro4\.4 (<< [^)]*)') \
  || fail "Depends does not bound liballegro4.4 above: $(dpkg-deb -f "$deb" Depends)"
upper=${bound#*<< }; upper=${upper%)}
library=$(in_root "dpkg-query -W -f '\${Version}' liballegro4.4:$arch")
dpkg --compare-versions "$library" lt "$upper" || fail "the library built against, $library, is outside $bound"

# -- Files where they are looked for.
cmp -s "$data/bmp/tilemap.bmp" "$E2E_ROOT/bmp/tilemap.bmp" || fail "the installed tile sheet differs"
cmp -s "$data/xm/bg.xm" "$E2E_ROOT/xm/bg.xm" || fail "the installed music differs"

desktop="$root/usr/share/applications/brakmoor.desktop"
[ -f "$desktop" ] || fail "no menu entry at /usr/share/applications/brakmoor.desktop"
desktop-file-validate "$desktop" >"$E2E_DIR/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$E2E_DIR/validate.log")"
[ ! -s "$E2E_DIR/validate.log" ] || fail "desktop-file-validate: $(cat "$E2E_DIR/validate.log")"
field() { sed -n "/^\[Desktop Entry\]/,/^\[Desktop Action/s/^$1=//p" "$desktop"; }
expect_eq "$(field StartupWMClass)" brakmoor "the window class the menu entry matches"
# A file opened with the entry is the game's one argument, which it plays.
expect_eq "$(field Exec)" "brakmoor %f" "the menu entry's command"
types="$root/usr/share/mime/packages/brakmoor.xml"
cmp -s "$types" "$E2E_ROOT/packaging/brakmoor.xml" || fail "no replay type at /usr/share/mime/packages/brakmoor.xml"
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$types")
expect_eq "$(field MimeType)" "$type;" "the types the menu entry opens"
expect_eq "$(sed -n '/^\[Desktop Action window\]/,$p' "$desktop" | grep -E '^(Name|Exec)=')" \
  "$(printf 'Name=Play in a window\nExec=brakmoor --window')" "the desktop action"
for category in Game ArcadeGame; do
  [[ ";$(field Categories)" == *";$category;"* ]] || fail "category $category missing from '$(field Categories)'"
done

# A replay double-clicked.  In the clean root the tools a desktop reads the
# types and the menu entries with come first, so that the package, installed
# after them, sets off their triggers.  A replay is known by its type, under
# the name the game gives it and under another, in the way of a desktop
# without one of its own and in GNOME's (through GLib); plain JSON is not.
# The menu entry is the type's default, and opening a replay, as both do it,
# runs the entry's command with the file alone: a stand-in first on the PATH
# writes down what it was given.
in_root "set -e; export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q --no-install-recommends shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl \
    libglib2.0-bin
  apt-get install -y -q --no-install-recommends /build/$(basename "$deb")" >"$E2E_DIR/desktop-tools.log" 2>&1 \
  || fail "installing the package beside a desktop's tools: $(tail -n 30 "$E2E_DIR/desktop-tools.log")"
mkdir -p "$chroot_root/build/open" "$chroot_root/build/stand-in" "$chroot_root/build/home"
cp "$E2E_ROOT/tests/golden/murder.json" "$chroot_root/build/open/20261218-191004-score-26-size-18-max-22.json"
cp "$E2E_ROOT/tests/golden/lost300.json" "$chroot_root/build/open/from a friend.json"
printf '{"name": "brakmoor", "games": [{"seed": 1}]}\n' >"$chroot_root/build/open/plain.json"
cat >"$chroot_root/build/stand-in/brakmoor" <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >/build/opened.part && mv /build/opened.part /build/opened
EOF
# "as-user DESKTOP COMMAND...": COMMAND in a user's bare environment, on the
# desktop DESKTOP (none when empty).
cat >"$chroot_root/build/as-user" <<'EOF'
#!/bin/sh
desktop=$1
shift
exec env -i HOME=/build/home PATH=/build/stand-in:/usr/local/bin:/usr/bin:/bin:/usr/games \
  ${desktop:+XDG_CURRENT_DESKTOP=$desktop} DISPLAY=:99 "$@"
EOF
chmod +x "$chroot_root/build/stand-in/brakmoor" "$chroot_root/build/as-user"
for desktop_name in "" GNOME; do
  while IFS='|' read -r file want; do
    expect_eq "$(in_root "/build/as-user '$desktop_name' xdg-mime query filetype '/build/open/$file'" 2>&1)" "$want" \
      "xdg-mime query filetype of $file on the desktop '$desktop_name'"
  done <<EOF
20261218-191004-score-26-size-18-max-22.json|$type
from a friend.json|$type
plain.json|application/json
EOF
done
expect_eq "$(in_root "/build/as-user '' xdg-mime query default $type" 2>&1)" brakmoor.desktop \
  "the default application of $type"
for opener in xdg-open "gio open"; do
  rm -f "$chroot_root/build/opened"
  in_root "/build/as-user '' $opener '/build/open/from a friend.json'" >"$E2E_DIR/opener.log" 2>&1 \
    || fail "$opener: $(cat "$E2E_DIR/opener.log")"
  wait_until 20 "the menu entry's command, run by $opener" test -f "$chroot_root/build/opened"
  expect_eq "$(cat "$chroot_root/build/opened")" "/build/open/from a friend.json" "what $opener gave the game"
done

# Each icon is a square PNG holding the player's tile (code 200: column 0,
# row 10 of the sheet) scaled by whole pixels and centred; the mask colour
# is transparent, so flattening on it and sampling gives the tile back.
icons=("$root/usr/share/icons/hicolor"/*/apps/"$(field Icon)".png)
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$(field Icon).png" ] || fail "no 48x48 icon named $(field Icon)"
convert "$E2E_ROOT/bmp/tilemap.bmp" -crop 7x7+0+70 +repage "$E2E_DIR/tile.png"
convert "$E2E_DIR/tile.png" -transparent '#ff00ff' -alpha extract "$E2E_DIR/tile-alpha.png"
for icon in "${icons[@]}"; do
  dir=${icon%/apps/*}; size=${dir##*/}; n=${size%x*}
  expect_eq "$(identify -format '%m %wx%h' "$icon")" "PNG $size" "icon format and size"
  # Compressed: stored, the pixels alone would take n*n*4 bytes.
  [ "$(stat -c %s "$icon")" -lt $((n * n * 2)) ] || fail "the $size icon is not compressed"
  k=$((n / 7)); off=$(((n - 7 * k) / 2))
  convert "$icon" -crop "$((7 * k))x$((7 * k))+$off+$off" +repage "$E2E_DIR/icon-crop.png"
  convert "$E2E_DIR/icon-crop.png" -background '#ff00ff' -flatten -sample 7x7 "$E2E_DIR/icon-tile.png"
  diff=$(compare -metric AE "$E2E_DIR/icon-tile.png" "$E2E_DIR/tile.png" null: 2>&1)
  expect_eq "$diff" 0 "pixels of the $size icon that differ from the player's tile"
  convert "$E2E_DIR/icon-crop.png" -alpha extract -sample 7x7 "$E2E_DIR/icon-alpha.png"
  diff=$(compare -metric AE "$E2E_DIR/icon-alpha.png" "$E2E_DIR/tile-alpha.png" null: 2>&1)
  expect_eq "$diff" 0 "pixels of the $size icon whose transparency differs from the tile's mask"
  expect_eq "$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)" 0 "alpha of the $size icon's corner"
done

# The AppStream metadata validates, and a catalog composed from the unpacked
# tree lists the game once, with its icon.
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "not one metainfo file: ${metainfo[*]}"
appstreamcli validate --no-net "${metainfo[0]}" >"$E2E_DIR/appstream.log" 2>&1 \
  || fail "appstreamcli validate: $(cat "$E2E_DIR/appstream.log")"
id=$(basename "${metainfo[0]}" .metainfo.xml)
appstreamcli compose --no-net --origin=brakmoor --result-root="$E2E_DIR/swcatalog" "$root" \
  >"$E2E_DIR/compose.log" 2>&1 || fail "appstreamcli compose: $(cat "$E2E_DIR/compose.log")"
catalog="$E2E_DIR/swcatalog/usr/share/swcatalog/xml/brakmoor.xml.gz"
[ -f "$catalog" ] || fail "appstreamcli compose wrote no catalog: $(cat "$E2E_DIR/compose.log")"
expect_eq "$(zcat "$catalog" | grep -c '<component ')" 1 "components in the composed catalog"
expect_eq "$(zcat "$catalog" | sed -n 's:.*<id>\(.*\)</id>.*:\1:p')" "$id" "the catalog's component"
zcat "$catalog" | grep "<icon type=\"cached\" width=\"64\" height=\"64\">$id.png</icon>" >/dev/null \
  || fail "the catalog has no 64x64 icon for $id: $(zcat "$catalog")"
diff=$(compare -metric AE "$E2E_DIR/swcatalog/usr/share/swcatalog/icons/brakmoor/64x64/$id.png" \
       "$root/usr/share/icons/hicolor/64x64/apps/$(field Icon).png" null: 2>&1)
expect_eq "$diff" 0 "pixels of the catalog's icon that differ from the game's 64x64 icon"

page="$root/usr/share/man/man6/brakmoor.6.gz"
[ -f "$page" ] || fail "no compressed manual page at /usr/share/man/man6/brakmoor.6.gz"
man --warnings -l "$page" >"$E2E_DIR/man.txt" 2>"$E2E_DIR/man.err" || fail "man cannot render the page"
[ ! -s "$E2E_DIR/man.err" ] || fail "man warns: $(cat "$E2E_DIR/man.err")"
for section in NAME SYNOPSIS DESCRIPTION KEYS FILES DIAGNOSTICS "EXIT STATUS"; do
  grep -qx "$section" "$E2E_DIR/man.txt" || fail "the manual page has no $section section"
done
# The files the page names are the ones the package ships.
for path in $(zcat "$page" | sed -n 's/^\.I \(\/usr\/.*\)/\1/p'); do
  [ -e "$root$path" ] || fail "the manual page names $path, which the package lacks"
done

# -- The launcher, wherever it lies: under another prefix, through a symlink,
# and alone.  Without a display the game itself stops with its message, which
# shows the launcher found it.
# A per-user install keeps bin/ and share/.
cmake --install "$build" --prefix "$E2E_DIR/opt/games" >"$E2E_DIR/install.log" 2>&1 \
  || fail "cmake --install failed: $(cat "$E2E_DIR/install.log")"
for path in bin/brakmoor libexec/brakmoor/brakmoor share/brakmoor/bmp/tilemap.bmp share/brakmoor/xm/bg.xm \
            share/applications/brakmoor.desktop share/mime/packages/brakmoor.xml share/metainfo/"$id".metainfo.xml \
            share/icons/hicolor/64x64/apps/brakmoor.png share/man/man6/brakmoor.6; do
  [ -f "$E2E_DIR/opt/games/$path" ] || fail "cmake --install has no $path: $(cat "$E2E_DIR/install.log")"
done
[ ! -e "$E2E_DIR/opt/games/games" ] || fail "cmake --install made games/ for a per-user install"
mkdir -p "$E2E_DIR/links" "$E2E_DIR/alone" "$E2E_DIR/elsewhere"
ln -s "$E2E_DIR/opt/games/bin/brakmoor" "$E2E_DIR/links/brakmoor"
cp "$launcher" "$E2E_DIR/alone/brakmoor"
while read -r path message; do
  status=0
  ( unset DISPLAY; cd "$E2E_DIR/elsewhere" && exec timeout 10 "$path" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err" ) ||
    status=$?
  expect_eq "$status" 1 "status of $path without a display"
  grep -q "$message" "$E2E_DIR/err" || fail "$path said '$(cat "$E2E_DIR/err")', not '$message'"
done <<EOF
$E2E_DIR/opt/games/bin/brakmoor Brakmoor cannot start
$E2E_DIR/links/brakmoor Brakmoor cannot start
$E2E_DIR/alone/brakmoor no game data
EOF

# -- Started as the menu does: the entry's command, with no file to open,
# looked up on the PATH, from another directory, with an option the launcher
# passes on.
export PATH="$root/usr/games:$PATH"
exec_line=$(field Exec | sed 's/ %f//')
expect_eq "$(command -v "${exec_line%% *}")" "$launcher" "what the menu entry's command runs"
(cd "$E2E_DIR/elsewhere" && exec $exec_line --fullscreen >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
E2E_GAME_PID=$!
wait_window
# The launcher hands over its process: the game runs in the data directory.
expect_eq "$(readlink "/proc/$E2E_GAME_PID/exe")" "$game" "the running program"
expect_eq "$(readlink "/proc/$E2E_GAME_PID/cwd")" "$data" "the game's working directory"
expect_eq "$(tr '\0' '\n' <"/proc/$E2E_GAME_PID/cmdline" | tail -n +2)" "--fullscreen" "the game's arguments"
wait_until 20 "the intro or the title" on_screen is_intro_or_title
wait_title 10 "of the installed game"
expect_eq "$(title_selected)" 0 "Start highlighted on the title"
wait_sound 200000 "the music from the title on"
leave_title "the installed game"
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output (BORKED would mean no tile sheet)"
rms=$(sox "$E2E_DIR/audio.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
[ -n "$rms" ] && [ "$rms" != "0.000000" ] || fail "no music was heard (RMS '$rms'): the module was not found"
e2e_pass
