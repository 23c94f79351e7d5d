#!/usr/bin/env bash
# Installs what is missing, builds the game, its tools and tests, runs the
# same code under the sanitizers: ASan+UBSan (unit tests, golden replays,
# soak, the silent end-to-end tests), TSan (the timer and loop tests, the real
# game's timer thread) and the data-file fuzz targets; and ends with every
# test of the plain build, whose summary is the last line.  The end-to-end
# tests start their own X servers and sound sinks.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
start=$SECONDS
bash tools/deps.sh test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAKMOOR_TESTS=ON >/dev/null
cmake --build build-test -j"$jobs"

# Allegro reads ~/.allegrorc: sound off for the leak checks of the headless tests.
sanhome=$(mktemp -d /tmp/brakmoor-sanitizers.XXXXXX)
trap 'rm -rf "$sanhome"' EXIT
printf '[sound]\ndigi_card = 0\nmidi_card = 0\n' >"$sanhome/.allegrorc"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAKMOOR_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="$san" >/dev/null
# Build-time helpers (icons, test discovery) run without the leak check; the tests below have it.
ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
HOME="$sanhome" ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE e2e
ctest --test-dir build-asan --output-on-failure -L asan-e2e

echo "== ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAKMOOR_TESTS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j"$jobs" --target unit_tests brakmoor
HOME="$sanhome" ctest --test-dir build-tsan --output-on-failure -R '^(TimerThread|LoopTest)\.'
ctest --test-dir build-tsan --output-on-failure -L tsan-e2e

echo "== libFuzzer: the tile sheet and music loaders"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAKMOOR_TESTS=ON \
  -DBRAKMOOR_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_tilemap fuzz_music
ctest --test-dir build-fuzz --output-on-failure -L fuzz

echo "== every test of the plain build (sanitizer stages took $((SECONDS - start)) s)"
ctest --test-dir build-test --output-on-failure -j"$jobs"
