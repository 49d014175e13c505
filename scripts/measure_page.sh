#!/usr/bin/env bash
# The page's CPU against a minimal page that shows the same changes
# (tests/e2e/page/minimal_page.html), side by side in one run, the two at once:
# in play at level E and at a key wait. Headless Chromium; with --headful, Chromium in a window
# under xvfb, and the X server's CPU as well. TP_MEASURE_SECONDS=N measures
# N seconds each (8), TP_MEASURE_ROUNDS=N takes the median of N rounds (3).
set -euo pipefail
cd "$(dirname "$0")/.."

headful=false
case "${1:-}" in
  --headful) headful=true ;;
  "") ;;
  *) echo "usage: scripts/measure_page.sh [--headful]" >&2; exit 2 ;;
esac

TP_JOBS="${TP_JOBS:-4}" scripts/web.sh --build >/dev/null
if [ ! -f tests/e2e/page/node_modules/.package-lock.json ] || [ tests/e2e/page/package-lock.json -nt tests/e2e/page/node_modules/.package-lock.json ]; then
  (cd tests/e2e/page && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
site_port="$(free_port)"
minimal_port="$(free_port)"
python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$site_port" >/dev/null 2>&1 &
site_server=$!
python3 -m http.server --bind 127.0.0.1 --directory tests/e2e/page "$minimal_port" >/dev/null 2>&1 &
minimal_server=$!
trap 'kill "$site_server" "$minimal_server" 2>/dev/null || true' EXIT
for port in "$site_port" "$minimal_port"; do
  for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
    sleep 0.1
  done
done

export TP_WEB_URL="http://127.0.0.1:$site_port/" TP_MINIMAL_URL="http://127.0.0.1:$minimal_port/minimal_page.html"
# The test support the measure borrows asks for these.
export TP_PROGRAM="$PWD/build/release/trundlepaths" TP_REPLAYS="$PWD/tests/replays"
if $headful; then
  xvfb-run -a -s "-screen 0 2430x640x24 -noreset" node tests/e2e/page/measure_page.mjs
else
  node tests/e2e/page/measure_page.mjs
fi
