# The Debian package as a new user gets it: cpack builds it from the build
# tree, dpkg -x unpacks it into a fresh tree, its files sit where the shell,
# desktops and man look, and the menu entry's command, run from another
# directory, reaches the title screen and leaves with Esc, status 0.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
build=$(dirname "$E2E_BIN")
[ -f "$build/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $build"
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate man objdump identify compare sox; do
  command -v "$tool" >/dev/null || fail "$tool is missing (bash tools/deps.sh test installs it)"
done

# -- The package and its control fields.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$E2E_DIR/pkg" >"$E2E_DIR/cpack.log" 2>&1 \
  || fail "cpack failed: $(cat "$E2E_DIR/cpack.log")"
debs=("$E2E_DIR"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}
expect_eq "$(dpkg-deb -f "$deb" Package)" brakmoor "package name"
expect_eq "$(dpkg-deb -f "$deb" Section)" games "package section"
root="$E2E_DIR/root"
dpkg -x "$deb" "$root" || fail "dpkg -x cannot unpack $deb"
game="$root/usr/libexec/brakmoor/brakmoor"
launcher="$root/usr/bin/brakmoor"
[ -x "$game" ] || fail "no game binary at /usr/libexec/brakmoor/brakmoor"
[ -x "$launcher" ] || fail "no launcher at /usr/bin/brakmoor"

# Every library the game links directly must come from a package it depends on.
depends=" $(dpkg-deb -f "$deb" Depends | sed -E 's/ *\([^)]*\)//g; s/,/ /g') "
needed=$(objdump -p "$game" | awk '/NEEDED/ { print $2 }')
for soname in liballeg.so.4.4 libdumb.so.1 libaldmb.so.1; do
  grep -qx "$soname" <<<"$needed" || fail "the game does not link $soname (links: $needed)"
done
for soname in $needed; do
  path=$(ldd "$game" | awk -v s="$soname" '$1 == s { print $3 }')
  [ -n "$path" ] || fail "ldd does not find $soname"
  case $path in /usr/*) other=${path#/usr} ;; *) other=/usr$path ;; esac  # merged /usr
  owner=$( (dpkg -S "$path" 2>/dev/null || dpkg -S "$other" 2>/dev/null) | head -n 1 | cut -d: -f1)
  [ -n "$owner" ] || fail "no Debian package owns $path"
  [[ $depends == *" $owner "* ]] || fail "$soname comes from $owner, which Depends ($depends) lacks"
done

# -- Files where they are looked for.
cmp -s "$root/usr/share/brakmoor/bmp/tilemap.bmp" "$E2E_ROOT/bmp/tilemap.bmp" || fail "the installed tile sheet differs"
cmp -s "$root/usr/share/brakmoor/xm/bg.xm" "$E2E_ROOT/xm/bg.xm" || fail "the installed music differs"

desktop="$root/usr/share/applications/brakmoor.desktop"
[ -f "$desktop" ] || fail "no menu entry at /usr/share/applications/brakmoor.desktop"
desktop-file-validate "$desktop" >"$E2E_DIR/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$E2E_DIR/validate.log")"
[ ! -s "$E2E_DIR/validate.log" ] || fail "desktop-file-validate: $(cat "$E2E_DIR/validate.log")"
field() { sed -n "s/^$1=//p" "$desktop"; }
for category in Game ArcadeGame; do
  [[ ";$(field Categories)" == *";$category;"* ]] || fail "category $category missing from '$(field Categories)'"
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

page="$root/usr/share/man/man6/brakmoor.6"
[ -f "$page" ] || fail "no manual page at /usr/share/man/man6/brakmoor.6"
man --warnings -l "$page" >"$E2E_DIR/man.txt" 2>"$E2E_DIR/man.err" || fail "man cannot render the page"
[ ! -s "$E2E_DIR/man.err" ] || fail "man warns: $(cat "$E2E_DIR/man.err")"
for section in NAME SYNOPSIS DESCRIPTION KEYS FILES DIAGNOSTICS "EXIT STATUS"; do
  grep -qx "$section" "$E2E_DIR/man.txt" || fail "the manual page has no $section section"
done
# The files the page names are the ones the package ships.
for path in $(sed -n 's/^\.I \(\/usr\/.*\)/\1/p' "$page"); do
  [ -e "$root$path" ] || fail "the manual page names $path, which the package lacks"
done

# -- The launcher, wherever it lies: under another prefix, through a symlink,
# and alone.  Without a display the game itself stops with its message, which
# shows the launcher found it.
cmake --install "$build" --prefix "$E2E_DIR/opt/games" >"$E2E_DIR/install.log" 2>&1 \
  || fail "cmake --install failed: $(cat "$E2E_DIR/install.log")"
mkdir -p "$E2E_DIR/links" "$E2E_DIR/alone" "$E2E_DIR/elsewhere"
ln -s "$E2E_DIR/opt/games/bin/brakmoor" "$E2E_DIR/links/brakmoor"
cp "$launcher" "$E2E_DIR/alone/brakmoor"
while read -r path message; do
  ( unset DISPLAY; cd "$E2E_DIR/elsewhere" && timeout 10 "$path" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err" )
  status=$?
  expect_eq "$status" 1 "status of $path without a display"
  grep -q "$message" "$E2E_DIR/err" || fail "$path said '$(cat "$E2E_DIR/err")', not '$message'"
done <<EOF
$E2E_DIR/opt/games/bin/brakmoor Brakmoor cannot start
$E2E_DIR/links/brakmoor Brakmoor cannot start
$E2E_DIR/alone/brakmoor no game data
EOF

# -- Started as the menu does: the entry's command looked up on the PATH,
# from another directory, here with arguments that must not reach the game.
export PATH="$root/usr/bin:$PATH"
exec_line=$(field Exec)
expect_eq "$(command -v "${exec_line%% *}")" "$launcher" "what the menu entry's command runs"
(cd "$E2E_DIR/elsewhere" && exec $exec_line --fullscreen extra >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
E2E_GAME_PID=$!
wait_window
# The launcher hands over its process: the game runs in the data directory.
expect_eq "$(readlink "/proc/$E2E_GAME_PID/exe")" "$game" "the running program"
expect_eq "$(readlink "/proc/$E2E_GAME_PID/cwd")" "$root/usr/share/brakmoor" "the game's working directory"
expect_eq "$(tr '\0' '\n' <"/proc/$E2E_GAME_PID/cmdline" | wc -l)" 1 "words on the game's command line"
wait_intro
wait_pixel 0 0 "255,0,0" 6
is_title || fail "the title screen did not show"
expect_eq "$(title_selected)" 0 "Start highlighted on the title"
sleep 1
hold Escape
expect_eq "$(wait_exit 5)" 0 "exit status after Esc on the title"
expect_eq "$(cat "$E2E_DIR/stdout")" "" "standard output (BORKED would mean no tile sheet)"
rms=$(sox "$E2E_DIR/audio.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
[ -n "$rms" ] && [ "$rms" != "0.000000" ] || fail "no music was heard (RMS '$rms'): the module was not found"
e2e_pass
