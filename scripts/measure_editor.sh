#!/usr/bin/env bash
# The maze editor's time per change in headless Chromium
# (tests/e2e/page/measure_editor.mjs): for each of the ten mazes (as --write-maze
# writes them), each maze of mazes/ and the heaviest 256 KB mazes it makes,
# how long the check, the proof and the picture take after a change, and the
# page's longest task meanwhile. TP_MEASURE_CHANGES=N measures N changes of
# each maze (10).
set -euo pipefail
cd "$(dirname "$0")/.."

program="${TP_PROGRAM:-$PWD/build/release/trundlepaths}"
[ -x "$program" ] || { echo "measure_editor: $program is missing; build it first" >&2; exit 1; }
TP_JOBS="${TP_JOBS:-4}" scripts/web.sh --build >/dev/null
if [ ! -f tests/e2e/page/node_modules/.package-lock.json ] || [ tests/e2e/page/package-lock.json -nt tests/e2e/page/node_modules/.package-lock.json ]; then
  (cd tests/e2e/page && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

# The test support the measure borrows asks for these.
export TP_WEB_URL="http://127.0.0.1:$port/" TP_PROGRAM="$program" TP_REPLAYS="$PWD/tests/replays"
export TP_MAZES="$PWD/mazes"
node tests/e2e/page/measure_editor.mjs
