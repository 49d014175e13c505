#!/usr/bin/env bash
# Installs what building and playing need and is missing (not the tests'
# tools: scripts/test.sh adds those), builds the game in Release and plays it.
# Any arguments go to the game, e.g. --fullscreen or --headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --play
# The game alone, in a folder of its own: the tests' folder needs what only
# scripts/test.sh installs. What the install rules take from the folder is
# built too, so `cmake --install build/play` works straight after.
cmake --preset play >/dev/null
cmake --build build/play --target trundlepaths tp_install_files -j "${TP_JOBS:-$(nproc)}"
exec build/play/trundlepaths "$@"
