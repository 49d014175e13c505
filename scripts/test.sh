#!/usr/bin/env bash
# Sets up what is missing, builds and runs every test: once in Release, once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzzers, the
# package check (the .deb installed into a root of the check's own), the
# page in headless Chromium and the Windows program under Wine.
#   TP_JOBS=N scripts/test.sh   builds and tests N at a time (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="${TP_JOBS:-$(nproc)}"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

# Runs one CTest pass and adds the tests that really ran and passed to the
# closing count: a pass that finds no tests fails, and a test skipped or
# disabled is named apart, never counted as passed.
passed=0
not_run=0
run_pass() {
  local name="$1" build="$2"
  shift 2
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@" | tee "$logs/$name.txt"
  local ran skipped
  ran="$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$logs/$name.txt" || true)"
  skipped="$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Skipped|Not Run)' "$logs/$name.txt" || true)"
  if [ "$ran" -eq 0 ]; then
    echo "test: the $name pass ran no tests" >&2
    exit 1
  fi
  passed=$((passed + ran))
  not_run=$((not_run + skipped))
}

# The build folders and their options are the presets of CMakePresets.json.
cmake --preset release >/dev/null
cmake --build build/release -j "$jobs"
run_pass release build/release

cmake --preset sanitize >/dev/null
cmake --build build/sanitize -j "$jobs"
# The window tests run in the Release pass; the X libraries are not ours to sanitize.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_pass sanitize build/sanitize -LE sdl

# The path-string parser, the replay, settings and maze readers and the
# quoting of outside text under libFuzzer, side by side for half a minute.
scripts/fuzz.sh 30

# The .deb through lintian and dpkg, and cmake --install with its uninstall;
# then the same check beside a trundlepaths installed on the machine (the
# .deb, system-wide for a moment, where none is), which it leaves alone.
scripts/package_check.sh
tests/e2e/package/installed_package_test.sh

# The web page in headless Chromium, against the Release program; its tests
# join the closing count.
scripts/web_test.sh | tee "$logs/web.txt"
web_passed="$(awk 'NF == 3 && $2 == "pass" && $3 ~ /^[0-9]+$/ { n = $3 } END { print n }' "$logs/web.txt")"
if [ -z "$web_passed" ] || [ "$web_passed" -eq 0 ]; then
  echo "test: the web pass ran no tests" >&2
  exit 1
fi
passed=$((passed + web_passed))

# The Windows program, cross-built with MinGW-w64, under Wine against the
# Linux one; its tests join the closing count.
scripts/windows_test.sh | tee "$logs/windows.txt"
windows_passed="$(awk '$1 == "windows:" && $2 ~ /^[0-9]+$/ && $3 == "passed" { n = $2 } END { print n }' "$logs/windows.txt")"
if [ -z "$windows_passed" ] || [ "$windows_passed" -eq 0 ]; then
  echo "test: the Windows pass ran no tests" >&2
  exit 1
fi
passed=$((passed + windows_passed))

if [ "$not_run" -eq 0 ]; then
  echo "tests: $passed passed, 0 failed"
else
  echo "tests: $passed passed, 0 failed, $not_run did not run"
fi
