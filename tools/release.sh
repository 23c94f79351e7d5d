#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The upstream release: brakmoor_VERSION.orig.tar.xz beside the repository,
# made from a release tag with git archive, without the Debian packaging
# (.gitattributes).  A tag gives the same bytes from any clean clone: the
# archive takes every file's time from the tag's commit, the settings that
# could change its bytes are fixed here, and xz runs on one thread.
# Usage: tools/release.sh [TAG]   (default: v and the version in CMakeLists.txt)
set -euo pipefail
cd "$(dirname "$0")/.."
error() { echo "release.sh: $*" >&2; exit 1; }
version_of() { sed -n 's/^project(brakmoor VERSION \([0-9.]*\).*/\1/p'; }
tag=${1:-v$(version_of <CMakeLists.txt)}
git rev-parse -q --verify "refs/tags/$tag^{commit}" >/dev/null \
  || error "no tag $tag: tag the release commit first (git tag -a $tag -m 'Brakmoor ${tag#v}')"
version=$(git show "$tag:CMakeLists.txt" | version_of)
[ "$tag" = "v$version" ] || error "tag $tag is on a commit of version '$version'"
out=$(dirname "$PWD")/brakmoor_$version.orig.tar.xz
tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp"' EXIT
git -c core.autocrlf=false -c core.eol=lf -c tar.umask=0022 archive --format=tar --prefix="brakmoor-$version/" "$tag" \
  | xz -6 --threads=1 -c >"$tmp"
if [ -e "$out" ]; then
  # A released tarball never changes: one already there must be this one.
  cmp -s "$tmp" "$out" || error "$out exists with other bytes; remove it only if it was never published"
else
  chmod 0644 "$tmp"
  mv "$tmp" "$out"
fi
echo "$out"
