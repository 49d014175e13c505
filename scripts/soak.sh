#!/usr/bin/env bash
# The long soak: many whole runs of the program on the headless machine, each
# driven by random keys, with the game's rules checked after every read, under
# AddressSanitizer and UndefinedBehaviorSanitizer. A failure names its run's
# seed; TP_SOAK_SEED=<seed> scripts/soak.sh 1 plays that run alone.
#   scripts/soak.sh [runs, default 10000]
set -euo pipefail
cd "$(dirname "$0")/.."
games="${1:-10000}"
scripts/setup.sh

build=build/soak
cmake --preset soak >/dev/null
cmake --build "$build" --target tests_frontend -j "$(nproc)"
TP_SOAK_GAMES="$games" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/tests/tests_frontend" --gtest_filter='Soak.*'
