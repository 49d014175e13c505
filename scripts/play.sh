#!/usr/bin/env bash
# Installs what building and playing need and is missing (not the tests'
# tools: scripts/test.sh adds those), builds the game in Release and plays it.
# Any arguments go to the game, e.g. --fullscreen or --headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --play
scripts/configure_release.sh
cmake --build build/release --target trundlepaths -j "${TP_JOBS:-$(nproc)}"
exec build/release/trundlepaths "$@"
