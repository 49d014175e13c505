#!/usr/bin/env bash
# Makes the golden screens the title screens' tests hold the game to
# (tests/frontend/screens/*.png), with the headless program from the key
# files beside them: each stops at the key wait after its last key.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset play >/dev/null
cmake --build build/play --target trundlepaths -j "${TP_JOBS:-$(nproc)}" >/dev/null
for keys in tests/frontend/screens/*.replay; do
  build/play/trundlepaths --headless --replay "$keys" --screenshot "${keys%.replay}.png" >/dev/null
  echo "written: ${keys%.replay}.png"
done
