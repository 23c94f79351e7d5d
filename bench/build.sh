# Sourced by the bench/*.sh scripts: BENCH_BUILD is the build tree they run.
# Without one given, the bench preset first builds its programs in build-bench.
if [ -z "${BENCH_BUILD:-}" ]; then
  BENCH_BUILD=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-bench
  (cd "$(dirname "$BENCH_BUILD")" && cmake --preset bench >/dev/null &&
    cmake --build --preset bench -j"$(nproc)" >/dev/null)
fi
