#!/usr/bin/env bash
# How soon the page shows its first picture on a slow phone's network and CPU
# (150 ms round trip, 1.6 Mbit/s down, CPU four times slower), side by side
# with a trivial page from the same server: the site as scripts/web.sh serves
# it, precompressed. Headless Chromium, a fresh profile each load, five loads
# each (TP_MEASURE_LOADS=N).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/page_serving.sh
. scripts/page_serving.sh measure_page_load

build_page tests/e2e/page

scratch="$(mktemp -d)"
# The site and, beside it, the trivial page: one line of text.
cp -a build/web/site "$scratch/site"
printf '<!doctype html>\n<html lang="en"><head><meta charset="utf-8"><title>A trivial page</title></head>\n<body><p>A trivial page.</p></body></html>\n' \
  >"$scratch/site/trivial.html"
serve "$scratch/site"
TP_SITE_URL="http://127.0.0.1:$port/" node tests/e2e/page/measure_load.mjs
