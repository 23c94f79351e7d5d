# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the bench/*.sh scripts: BENCH_BUILD is the build tree they run.
# Without one given, the bench build preset first builds its programs in build-test.
if [ -z "${BENCH_BUILD:-}" ]; then
  BENCH_BUILD=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-test
  (cd "$(dirname "$BENCH_BUILD")" && cmake --preset test >/dev/null &&
    cmake --build --preset bench -j"$(nproc)" >/dev/null)
fi
