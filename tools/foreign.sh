#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The rules on other Debian architectures.  i386 builds the Debian package
# natively, with its tests: the unit tests, the golden replays and the
# data-file checks.  Any other architecture cross builds those tests with the
# replay tool and the data-file generators, runs them through qemu-user, and
# then cross builds the package as Debian does (dpkg-buildpackage -a ARCH
# -Pcross,nocheck).  Each architecture has a clean Debian 12 root of its own,
# made with debootstrap (the tarball kept in build-foreign/), unpacked for the
# run and thrown away after it: nothing foreign is installed on this machine.
# The roots run side by side; each logs to build-foreign/ARCH.log.
# Usage: tools/foreign.sh [ARCH...]   (default: i386 arm64 s390x; also armhf,
# armel, ppc64el, mips64el).  Needs root, debootstrap and unshare.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(i386 arm64 s390x)
work=$source/build-foreign
mkdir -p "$work"
jobs=$(nproc)

# The GNU triplet, CMake's processor and qemu's name of each architecture.
declare -A triplet=([i386]=i686-linux-gnu [arm64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf
                    [armel]=arm-linux-gnueabi [s390x]=s390x-linux-gnu [ppc64el]=powerpc64le-linux-gnu
                    [mips64el]=mips64el-linux-gnuabi64)
declare -A processor=([arm64]=aarch64 [armhf]=arm [armel]=arm [s390x]=s390x [ppc64el]=powerpc64le
                      [mips64el]=mips64)
declare -A qemu=([arm64]=aarch64 [armhf]=arm [armel]=arm [s390x]=s390x [ppc64el]=ppc64le [mips64el]=mips64el)
for arch in "${archs[@]}"; do
  [ -n "${triplet[$arch]:-}" ] || { echo "foreign.sh: no architecture $arch (known: ${!triplet[*]})" >&2; exit 2; }
done
for tool in debootstrap unshare tar; do
  command -v "$tool" >/dev/null || { echo "foreign.sh: $tool is missing (bash tools/deps.sh test installs it)" >&2; exit 1; }
done

mirror=http://deb.debian.org/debian
sources=/etc/apt/sources.list.d/debian.sources
[ ! -f "$sources" ] || mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' "$sources" | sed -n 1p)
libs=(liballegro4-dev libdumb1-dev libaldmb1-dev libboost-dev libgtest-dev libasound2-dev libx11-dev libxxf86vm-dev
      libpng-dev)

# The minimal root of one architecture as a tarball, made once.
root_tarball() {
  local arch=$1 tarball=$work/bookworm-$1.tar
  if [ ! -f "$tarball" ]; then
    rm -rf "$work/bootstrap-$arch"
    unshare --mount debootstrap --arch="$arch" --variant=minbase bookworm "$work/bootstrap-$arch" "$mirror" \
      >"$work/debootstrap-$arch.log" 2>&1 || { tail -n 20 "$work/debootstrap-$arch.log"; return 1; }
    tar -C "$work/bootstrap-$arch" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    rm -rf "$work/bootstrap-$arch"
  fi
  echo "$tarball"
}

# Runs the shell command $2 as root in the root $1, with /proc and /dev, in a
# mount namespace of its own so that no mount outlives it.
in_root() {
  unshare --mount --fork sh -c 'mount -t proc proc "$0/proc" && mount --rbind /dev "$0/dev" && exec chroot "$0" /bin/sh -c "$1"' \
    "$1" "$2"
}

# One architecture, start to end, into $work/ARCH.log; its status is the run's.
run_arch() {
  local arch=$1 root=$work/root-$1 host native
  native=no
  [ "$arch" = i386 ] && native=yes
  host=amd64
  [ $native = yes ] && host=i386
  rm -rf "$root"
  mkdir -p "$root"
  tar -C "$root" -xf "$(root_tarball "$host")"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir -p "$root/src"
  tar -C "$source" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$root/src" -xf -
  if [ $native = yes ]; then
    # The Debian package itself, with its tests, as the archive builds it.
    in_root "$root" "set -e; export DEBIAN_FRONTEND=noninteractive
      apt-get update -q >/dev/null
      apt-get install -y -q --no-install-recommends dpkg-dev build-essential fakeroot >/dev/null
      cd /src; apt-get build-dep -y -q ./ >/dev/null
      echo \"== $arch: the package with its tests, \$(g++ --version | head -n 1)\"
      DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc -b
      ls /brakmoor_*_$arch.deb"
    return
  fi
  # The rules' tests, cross built and run through the emulator; then the
  # package, cross built as Debian's convention asks (no tests).
  local cross="PKG_CONFIG_LIBDIR=/usr/lib/${triplet[$arch]}/pkgconfig:/usr/share/pkgconfig cmake -S /src -B /build"
  cross+=" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=${processor[$arch]}"
  cross+=" -DCMAKE_LIBRARY_ARCHITECTURE=${triplet[$arch]} -DCMAKE_CXX_COMPILER=${triplet[$arch]}-g++"
  cross+=" -DCMAKE_CROSSCOMPILING_EMULATOR=qemu-${qemu[$arch]}-static -DBRAKMOOR_TOOLS=OFF"
  in_root "$root" "set -e; export DEBIAN_FRONTEND=noninteractive
    dpkg --add-architecture $arch
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends cmake g++ make pkgconf nlohmann-json3-dev qemu-user-static \
      g++-${triplet[$arch]} libpng-dev libstdc++6:$arch $(printf "%s:$arch " "${libs[@]}") >/dev/null
    echo \"== $arch: \$(${triplet[$arch]}-g++ --version | head -n 1), run by \$(qemu-${qemu[$arch]}-static --version | head -n 1)\"
    $cross >/dev/null
    cmake --build /build -j$jobs >/dev/null
    ctest --test-dir /build -LE 'e2e|devtools' -j$jobs --output-on-failure
    echo \"== $arch: the package, cross built\"
    apt-get install -y -q --no-install-recommends crossbuild-essential-$arch dpkg-dev debhelper fakeroot >/dev/null
    cd /src; apt-get build-dep -y -q -a $arch -P cross,nocheck ./ >/dev/null
    DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -a $arch -Pcross,nocheck -us -uc -b
    ls /brakmoor_*_$arch.deb"
}

pids=()
for arch in "${archs[@]}"; do
  # The roots of one host architecture are unpacked from one tarball: make it
  # before they start side by side.
  if [ "$arch" = i386 ]; then root_tarball i386 >/dev/null; else root_tarball amd64 >/dev/null; fi
done
for arch in "${archs[@]}"; do
  ( status=0; run_arch "$arch" >"$work/$arch.log" 2>&1 || status=$?; rm -rf "$work/root-$arch"; exit $status ) &
  pids+=($!)
done
failed=()
for i in "${!archs[@]}"; do
  arch=${archs[$i]}
  if wait "${pids[$i]}"; then
    echo "$arch: $(grep -E '^[0-9]+% tests passed' "$work/$arch.log"); $(grep -E '^/brakmoor_.*\.deb$' "$work/$arch.log")"
  else
    failed+=("$arch")
    echo "$arch: FAILED (build-foreign/$arch.log):"
    tail -n 40 "$work/$arch.log"
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "foreign.sh: failed on ${failed[*]}"; exit 1; }
echo "foreign.sh: every test passed on ${archs[*]}"
