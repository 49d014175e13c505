#!/usr/bin/env bash
# How soon the page shows its first picture on a slow phone's network and CPU
# (150 ms round trip, 1.6 Mbit/s down, CPU four times slower), side by side
# with a trivial page from the same server: the site as scripts/web.sh serves
# it, precompressed. Headless Chromium, a fresh profile each load, five loads
# each (TP_MEASURE_LOADS=N).
set -euo pipefail
cd "$(dirname "$0")/.."

TP_JOBS="${TP_JOBS:-4}" scripts/web.sh --build >/dev/null
if [ ! -f tests/e2e/page/node_modules/.package-lock.json ] || [ tests/e2e/page/package-lock.json -nt tests/e2e/page/node_modules/.package-lock.json ]; then
  (cd tests/e2e/page && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

scratch="$(mktemp -d)"
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# The site and, beside it, the trivial page: one line of text.
cp -a build/web/site "$scratch/site"
printf '<!doctype html>\n<html lang="en"><head><meta charset="utf-8"><title>A trivial page</title></head>\n<body><p>A trivial page.</p></body></html>\n' \
  >"$scratch/site/trivial.html"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 scripts/serve_site.py "$scratch/site" "$port" &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
TP_SITE_URL="http://127.0.0.1:$port/" node tests/e2e/page/measure_load.mjs
