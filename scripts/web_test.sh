#!/usr/bin/env bash
# The page in headless Chromium and Firefox: builds it, serves it on
# 127.0.0.1, and runs tests/e2e/page against the headless program (build/release, made by
# scripts/test.sh before).
#   scripts/web_test.sh           builds the page and runs its tests
#   scripts/web_test.sh --build   only builds the page and installs the tests' browser driver
#   --together, --apart           runs only the files run side by side, or only those run alone
#   TP_JOBS=N                     builds N at a time and runs 2N test files at once (default: every core)
#   TP_WEB_JOBS=M                 runs M test files at once
#   TP_WEB_TESTS="a.test.mjs b.test.mjs"   runs these files only
set -euo pipefail
cd "$(dirname "$0")/.."
# npm's word that a newer npm is out is no part of the tests' output.
export npm_config_update_notifier=false

build_only=false
groups="together apart"
case "${1:-}" in
  --build) build_only=true ;;
  --together) groups=together ;;
  --apart) groups=apart ;;
  "") ;;
  *) echo "usage: scripts/web_test.sh [--build | --together | --apart]" >&2; exit 2 ;;
esac

program="${TP_PROGRAM:-$PWD/build/release/trundlepaths}"
if ! "$build_only" && [ ! -x "$program" ]; then
  echo "web_test: $program is missing; build it first (scripts/test.sh does)" >&2
  exit 1
fi
TP_WERROR=ON scripts/web.sh --build >/dev/null
# puppeteer-core as pinned in the lockfile, installed again only when it changed.
# shellcheck source=scripts/page_serving.sh
. scripts/page_serving.sh web_test
npm_ci_when_changed tests/e2e/page
"$build_only" && exit 0

# A free port, and a server of our own that goes when we go.
serve build/web/site

# Every tests/e2e/page/*.test.mjs, each file a process with browsers of its
# own (Chromium, and Firefox where a test is meant for both engines), twice
# as many files at once as jobs: a page in play takes a tenth of a core, and
# the files mostly wait for games played at the game's pace. The longest go
# first, so that none is left to run alone at the end. The files that weigh
# the page's CPU, its sound or how soon it answers against real time run
# after the others, one at a time, so that no other browser of ours takes the
# time they measure (scripts/test.sh runs them last, when nothing else of its
# own is at work).
cd tests/e2e/page
jobs="${TP_WEB_JOBS:-$((2 * ${TP_JOBS:-$(nproc)}))}"
apart=(page.test.mjs sound.test.mjs safety.test.mjs touch_sound.test.mjs)
longest=(pace.test.mjs mazes.test.mjs touch.test.mjs page.test.mjs records.test.mjs editor.test.mjs status.test.mjs gamepad.test.mjs link.test.mjs)
if [ -n "${TP_WEB_TESTS:-}" ]; then
  read -r -a wanted <<<"$TP_WEB_TESTS"
else
  wanted=(*.test.mjs)
fi
together=()
alone=()
for file in "${longest[@]}" "${wanted[@]}"; do
  [[ " ${wanted[*]} " == *" $file "* ]] || continue
  [[ " ${together[*]} ${alone[*]} " == *" $file "* ]] && continue
  if [[ " ${apart[*]} " == *" $file "* ]]; then alone+=("$file"); else together+=("$file"); fi
done
run() {
  local at_once="$1"
  shift
  TP_WEB_URL="http://127.0.0.1:$port/" TP_WEB_SITE="$(cd ../../../build/web/site && pwd)" TP_PROGRAM="$program" TP_REPLAYS="$(cd ../../replays && pwd)" \
    node --test --test-concurrency="$at_once" --test-reporter=tap "$@"
}
status=0
if [[ " $groups " == *" together "* ]] && [ ${#together[@]} -gt 0 ]; then run "$jobs" "${together[@]}" || status=1; fi
if [[ " $groups " == *" apart "* ]] && [ ${#alone[@]} -gt 0 ]; then run 1 "${alone[@]}" || status=1; fi
exit "$status"
