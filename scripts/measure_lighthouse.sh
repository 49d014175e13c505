#!/usr/bin/env bash
# Lighthouse's judgement of the page as scripts/web.sh serves it (the site
# precompressed, by scripts/serve_site.py): its mobile profile (a slow
# phone, simulated) in Debian's Chromium, headless. Prints the four
# categories' scores and every audit that found something, then the runs'
# median. TP_LIGHTHOUSE_RUNS=N runs it N times (3); TP_LIGHTHOUSE_REPORT=FILE
# keeps the last run's whole report (HTML). Lighthouse is pinned in
# tests/e2e/page/lighthouse/package-lock.json; it reaches nothing but the
# page on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/page_serving.sh
. scripts/page_serving.sh measure_lighthouse
export npm_config_update_notifier=false

folder=tests/e2e/page/lighthouse
build_page "$folder"

scratch="$(mktemp -d)"
serve build/web/site

runs="${TP_LIGHTHOUSE_RUNS:-3}"
for run in $(seq "$runs"); do
  # A fresh profile each run (Lighthouse makes one), so the service worker
  # of the run before keeps nothing.
  CHROME_PATH="${TP_CHROMIUM:-/usr/bin/chromium}" "$folder/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" \
    --quiet --chrome-flags="--headless=new --no-sandbox" --only-categories=performance,accessibility,best-practices,seo \
    --output=json --output=html --output-path="$scratch/run-$run" >/dev/null
done
[ -z "${TP_LIGHTHOUSE_REPORT:-}" ] || cp "$scratch/run-$runs.report.html" "$TP_LIGHTHOUSE_REPORT"

python3 - "$scratch" "$runs" <<'EOF'
import json
import statistics
import sys

scratch, runs = sys.argv[1], int(sys.argv[2])
categories = ("performance", "accessibility", "best-practices", "seo")
reports = [json.load(open(f"{scratch}/run-{run}.report.json")) for run in range(1, runs + 1)]
for run, report in enumerate(reports, 1):
    scores = ", ".join(f"{name} {report['categories'][name]['score']:.2f}" for name in categories)
    print(f"measure_lighthouse: run {run}: {scores}")
    for warning in report.get("runWarnings", []):
        print(f"measure_lighthouse:   warning: {warning}")
    for key, audit in report["audits"].items():
        score = audit.get("score")
        if score is None or score >= 1 or audit.get("scoreDisplayMode") in ("notApplicable", "manual", "informative"):
            continue
        shown = f" ({audit['displayValue']})" if audit.get("displayValue") else ""
        print(f"measure_lighthouse:   {key} {score:.2f}{shown}: {audit['title']}")
medians = ", ".join(f"{name} {statistics.median(r['categories'][name]['score'] for r in reports):.2f}" for name in categories)
paint = statistics.median(r["audits"]["largest-contentful-paint"]["numericValue"] for r in reports) / 1000
print(f"measure_lighthouse: median of {runs} runs (mobile): {medians}; largest paint {paint:.1f} s")
EOF
