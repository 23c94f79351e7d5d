#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the game, its tools and tests, runs the
# same code under the sanitizers: ASan+UBSan (unit tests, golden replays,
# soak, the silent end-to-end tests), TSan (the timer and loop tests, the real
# game's timer thread) and the fuzz targets of the data files and replays;
# meanwhile builds and runs the unit tests and golden replays for i386, arm64
# and s390x in clean roots (tools/foreign.sh); and ends with every test of the
# plain build, whose summary is the last line.  The end-to-end tests start their own X servers
# and sound sinks.  Each build tree is a preset of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
start=$SECONDS
bash tools/deps.sh test
# The other architectures wait mostly on downloads and the emulator: they
# run beside the sanitizer stages, and are waited for before the last stage.
mkdir -p build-foreign
bash tools/foreign.sh >build-foreign/run.log 2>&1 &
foreign=$!
cmake --preset test >/dev/null
cmake --build --preset test -j"$jobs"

# Allegro reads ~/.allegrorc: sound off for the leak checks of the headless tests.
sanhome=$(mktemp -d /tmp/brakmoor-sanitizers.XXXXXX)
trap 'rm -rf "$sanhome"' EXIT
printf '[sound]\ndigi_card = 0\nmidi_card = 0\n' >"$sanhome/.allegrorc"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
HOME="$sanhome" ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE e2e
ctest --test-dir build-asan --output-on-failure -L asan-e2e

echo "== ThreadSanitizer"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs"
HOME="$sanhome" ctest --test-dir build-tsan --output-on-failure -R '^(TimerThread|LoopTest)\.'
ctest --test-dir build-tsan --output-on-failure -L tsan-e2e

echo "== libFuzzer: the tile sheet and music loaders, the replay reader"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
ctest --test-dir build-fuzz --output-on-failure -L fuzz

echo "== i386, arm64 and s390x: the unit tests and golden replays (tools/foreign.sh)"
if ! wait "$foreign"; then
  cat build-foreign/run.log
  exit 1
fi
cat build-foreign/run.log

echo "== every test of the plain build (sanitizer stages took $((SECONDS - start)) s)"
ctest --test-dir build-test --output-on-failure -j"$jobs"
