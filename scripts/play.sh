#!/usr/bin/env bash
# Sets up what is missing, builds the game in Release and plays it.
# Any arguments go to the game, e.g. --fullscreen or --headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The tests' folder as it is, or a fresh one where warnings do not stop the
# build (a player's newer compiler may warn of more).
[ -f build/release/CMakeCache.txt ] || cmake --preset release -DTP_WERROR=OFF >/dev/null
cmake --build build/release --target trundlepaths -j "${TP_JOBS:-$(nproc)}"
exec build/release/trundlepaths "$@"
