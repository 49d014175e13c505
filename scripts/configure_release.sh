#!/usr/bin/env bash
# Configures build/release, the folder scripts/test.sh builds and tests in,
# for the scripts that only want the game from it. Every option is given (a
# folder keeps those of its last configure); warnings stop the build as the
# folder has it already, so a player's fresh folder builds on a compiler that
# warns of more, and the tests' folder is not rebuilt whole for a game. The
# tests are built only where scripts/test.sh built them before: a player's
# machine has only what scripts/play.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
if grep -qx 'TP_WERROR:BOOL=ON' build/release/CMakeCache.txt 2>/dev/null; then werror=ON; fi
tests=OFF
if grep -qx 'TP_BUILD_TESTS:BOOL=ON' build/release/CMakeCache.txt 2>/dev/null; then tests=ON; fi
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTP_SANITIZE=OFF -DTP_WERROR="$werror" \
  -DTP_BUILD_TESTS="$tests" -DTP_BUILD_BENCHMARKS=ON -DTP_FUZZ=OFF >/dev/null
