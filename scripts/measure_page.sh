#!/usr/bin/env bash
# The page's CPU against a minimal page that shows the same changes
# (tests/e2e/page/minimal_page.html), side by side in one run, the two at once:
# in play at level E and at a key wait. Headless Chromium; with --headful, Chromium in a window
# under xvfb, and the X server's CPU as well. TP_MEASURE_SECONDS=N measures
# N seconds each (8), TP_MEASURE_ROUNDS=N takes the median of N rounds (3).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/page_serving.sh
. scripts/page_serving.sh measure_page

headful=false
case "${1:-}" in
  --headful) headful=true ;;
  "") ;;
  *) echo "usage: scripts/measure_page.sh [--headful]" >&2; exit 2 ;;
esac

build_page tests/e2e/page

serve --plain build/web/site
site_port="$port"
serve --plain tests/e2e/page
minimal_port="$port"

export TP_WEB_URL="http://127.0.0.1:$site_port/" TP_MINIMAL_URL="http://127.0.0.1:$minimal_port/minimal_page.html"
# The test support the measure borrows asks for these.
export TP_PROGRAM="$PWD/build/release/trundlepaths" TP_REPLAYS="$PWD/tests/replays"
if $headful; then
  xvfb-run -a -s "-screen 0 2430x640x24 -noreset" node tests/e2e/page/measure_page.mjs
else
  node tests/e2e/page/measure_page.mjs
fi
