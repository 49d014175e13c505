#!/usr/bin/env bash
# Sets up what is missing, builds the game in Release and plays it.
# Any arguments go to the game, e.g. --fullscreen or --headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# build/release is shared with scripts/test.sh, so every option is given here
# too: only the game is built, but the folder's settings stay the tests' own.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTP_SANITIZE=OFF -DTP_WERROR=ON \
  -DTP_BUILD_TESTS=ON -DTP_BUILD_BENCHMARKS=ON -DTP_FUZZ=OFF >/dev/null
cmake --build build/release --target trundlepaths -j "${TP_JOBS:-$(nproc)}"
exec build/release/trundlepaths "$@"
