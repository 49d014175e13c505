#!/usr/bin/env bash
# Installs what building and playing need and is missing (not the tests'
# tools: scripts/test.sh adds those), builds the game in Release and plays it.
# Any arguments go to the game, e.g. --fullscreen or --headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --play
# The tests' folder as it is, or a fresh one with the game alone, where
# warnings do not stop the build (a player's newer compiler may warn of
# more); the tests need what only scripts/test.sh installs.
[ -f build/release/CMakeCache.txt ] ||
  cmake --preset release -DTP_WERROR=OFF -DTP_BUILD_TESTS=OFF -DTP_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target trundlepaths tp_install_files -j "${TP_JOBS:-$(nproc)}"
exec build/release/trundlepaths "$@"
