#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a task needs, only those missing, so a prepared
# machine is not slowed down.  Usage: tools/deps.sh build|test
set -euo pipefail

build_pkgs=(cmake g++ make pkgconf liballegro4-dev libx11-dev libxxf86vm-dev libasound2-dev libdumb1-dev libaldmb1-dev libboost-dev libpng-dev
            nlohmann-json3-dev)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev
           xvfb xauth x11-utils x11-apps xdotool imagemagick sox openmpt123 faketime
           build-essential dpkg-dev debhelper file desktop-file-utils man-db lintian devscripts appstream appstream-compose
           debootstrap autopkgtest git xz-utils
           clang libclang-rt-14-dev openbox wmctrl libxtst-dev libfuse3-dev fuse3 x11-xserver-utils weston xwayland strace tmux)

wanted=("${build_pkgs[@]}")
if [ "${1:-build}" = test ]; then
  wanted+=("${test_pkgs[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = 'install ok installed' ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
