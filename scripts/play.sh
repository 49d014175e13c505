#!/usr/bin/env bash
# Sets up what is missing, builds the game in Release and plays it.
# Any arguments go to the game, e.g. --fullscreen or --headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTP_BUILD_TESTS=OFF -DTP_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target trundlepaths -j "$(nproc)"
exec build/release/trundlepaths "$@"
