#!/usr/bin/env bash
# The page in headless Chromium and Firefox: builds it, serves it on
# 127.0.0.1, and runs tests/e2e/page against the headless program (build/release, made by
# scripts/test.sh before). TP_JOBS=N builds N at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
# npm's word that a newer npm is out is no part of the tests' output.
export npm_config_update_notifier=false

program="${TP_PROGRAM:-$PWD/build/release/trundlepaths}"
if [ ! -x "$program" ]; then
  echo "web_test: $program is missing; build it first (scripts/test.sh does)" >&2
  exit 1
fi
TP_WERROR=ON scripts/web.sh --build >/dev/null
# puppeteer-core as pinned in the lockfile, installed again only when it changed.
if [ ! -f tests/e2e/page/node_modules/.package-lock.json ] || [ tests/e2e/page/package-lock.json -nt tests/e2e/page/node_modules/.package-lock.json ]; then
  (cd tests/e2e/page && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

# A free port, and a server of our own that goes when we go.
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 scripts/serve_site.py build/web/site "$port" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

# Every tests/e2e/page/*.test.mjs, one file at a time: each runs its browsers
# (Chromium, and Firefox where a test is meant for both engines), and the CPU
# a test measures is the page's own. TP_WEB_TESTS names a few files instead.
cd tests/e2e/page
# shellcheck disable=SC2086  # a list of file names
TP_WEB_URL="http://127.0.0.1:$port/" TP_WEB_SITE="$(cd ../../../build/web/site && pwd)" TP_PROGRAM="$program" TP_REPLAYS="$(cd ../../replays && pwd)" \
  node --test --test-concurrency=1 --test-reporter=tap ${TP_WEB_TESTS:-*.test.mjs}
