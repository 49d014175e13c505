#!/usr/bin/env bash
# The maze editor's time per change in headless Chromium
# (tests/e2e/page/measure_editor.mjs): for each of the ten mazes (as --write-maze
# writes them), each maze of mazes/ and the heaviest 256 KB mazes it makes,
# how long the check, the proof and the picture take after a change, and the
# page's longest task meanwhile. TP_MEASURE_CHANGES=N measures N changes of
# each maze (10).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/page_serving.sh
. scripts/page_serving.sh measure_editor

headless_program
build_page tests/e2e/page

serve --plain build/web/site

# The test support the measure borrows asks for these.
export TP_WEB_URL="http://127.0.0.1:$port/" TP_PROGRAM="$program" TP_REPLAYS="$PWD/tests/replays"
export TP_MAZES="$PWD/mazes"
node tests/e2e/page/measure_editor.mjs
