#!/usr/bin/env bash
# Sets up what is missing, builds and runs every test: once in Release, once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="$(nproc)"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" | tee "$logs/release.txt"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTP_SANITIZE=ON -DTP_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/sanitize -j "$jobs"
# The window test runs in the Release pass; the X libraries are not ours to sanitize.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -LE sdl | tee "$logs/sanitize.txt"

# The path-string parser, the replay reader and the settings reader under
# libFuzzer, about a minute and a half.
scripts/fuzz.sh 30

# One closing line for both passes; reached only when everything passed.
total="$(grep -ho 'tests failed out of [0-9]*' "$logs"/*.txt | awk '{ n += $5 } END { print n }')"
echo "tests: $total passed, 0 failed"
