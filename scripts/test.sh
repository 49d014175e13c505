#!/usr/bin/env bash
# Sets up what is missing, builds and runs every test: once in Release, once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzzers, the
# package check (the .deb installed into a root of the check's own), the
# page in headless Chromium and Firefox and the Windows program under Wine.
#   TP_JOBS=N scripts/test.sh   builds and tests N at a time (default: every core)
#
# The phases run side by side where one does not need another's work. The
# tests that play games at the game's pace (the Release tests with their
# windows, the page, Wine) mostly wait on the clock; the builds and the tests
# that only compute run beside them in one line of their own, at a lower
# priority, so that they take the cores the games leave idle and never the
# time a game's clock needs. Each phase writes its own log into
# build/test-logs, and the logs are shown whole, in the order below, as the
# phases end; a phase that fails is named with its log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="${TP_JOBS:-$(nproc)}"
export TP_JOBS="$jobs"
logs="$PWD/build/test-logs"
rm -rf "$logs"
mkdir -p "$logs"

declare -A pid_of=()
declare -A done_with=()
follower=
stop_phases() {
  [ -z "$follower" ] || kill "$follower" 2>/dev/null || true
  local name
  for name in "${!pid_of[@]}"; do
    [ -n "${done_with[$name]:-}" ] || kill -TERM -- "-${pid_of[$name]}" 2>/dev/null || true
  done
}
trap stop_phases EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# start NAME [--low] COMMAND...: runs a phase in the background into its log;
# --low runs it at the builds' lower priority.
start() {
  local name="$1"
  shift
  local low=false
  if [ "$1" = --low ]; then
    low=true
    shift
  fi
  # The log is there before the phase starts, for show to follow at once.
  : >"$logs/$name.txt"
  # In a process group of its own, so that a failure or Ctrl-C ends the
  # phases still at work with all they started.
  set -m
  (
    "$low" && renice -n 10 -p "$BASHPID" >/dev/null
    began="$SECONDS"
    "$@"
    echo "test: $name took $(clock $((SECONDS - began))), from $(clock "$began") to $(clock "$SECONDS")"
  ) </dev/null >>"$logs/$name.txt" 2>&1 &
  pid_of[$name]=$!
  set +m
}
clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
# show NAME: shows the phase's log as it grows until the phase ends; a
# phase that failed ends the run.
show() {
  local name="$1" status=0
  # Followed in the background, so that a signal to this script is taken at once.
  tail -n +1 -f --pid="${pid_of[$name]}" "$logs/$name.txt" &
  follower=$!
  wait "$follower"
  follower=
  wait "${pid_of[$name]}" || status=$?
  done_with[$name]=1
  if [ "$status" -ne 0 ]; then
    echo "test: the $name phase failed (status $status); its log: $logs/$name.txt" >&2
    exit 1
  fi
}

# The CTest passes: a pass that finds no tests fails, and the closing count
# takes the tests that really ran and passed; a test skipped or disabled is
# named apart, never counted as passed. The build folders and their options
# are the presets of CMakePresets.json.
ctest_pass() {
  local build="$1"
  shift
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@"
}
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build "build/$1" -j "$jobs"
}
sanitize_pass() {
  build_preset sanitize
  # The window tests run in the Release pass; the X libraries are not ours to sanitize.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest_pass build/sanitize -LE sdl
}
# The .deb through lintian and dpkg, and cmake --install with its uninstall;
# then the same check beside a trundlepaths installed on the machine (the
# .deb, system-wide for a moment, where none is), which it leaves alone.
package_pass() {
  scripts/package_check.sh
  tests/e2e/package/installed_package_test.sh
}
# Everything needs the Release program: it is built first, the page's build
# beside it. The Release tests then run with only the builds beside them:
# the page's, then the Windows program's with its test programs (MinGW-w64),
# then the sanitized tests.
start release-build build_preset release
start page-build --low scripts/web_test.sh --build
show release-build
start release-tests ctest_pass build/release
show page-build
start windows-build --low scripts/windows.sh --tests
show windows-build
start sanitize --low sanitize_pass
show release-tests
# The page in Chromium and Firefox against the Release program, and the
# Windows program under Wine against the Linux one, side by side; beside
# them, the rest of the line of builds and computing tests.
start page-tests scripts/web_test.sh --together
start windows-tests scripts/windows_test.sh
show sanitize
# The path-string parser, the replay, settings and maze readers and the
# quoting of outside text under libFuzzer, side by side for half a minute,
# at the tests' priority: a fuzzer tries as many inputs as its cores allow.
start fuzz scripts/fuzz.sh 30
show fuzz
start package --low package_pass
show package
show page-tests
show windows-tests
# Last, alone: the page's files that weigh its CPU, its sound or how soon it
# answers against real time.
start page-tests-alone scripts/web_test.sh --apart
show page-tests-alone

count_ctest() {
  grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$logs/$1.txt" || true
}
count_not_run() {
  grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Skipped|Not Run)' "$logs/$1.txt" || true
}
passed=0
not_run=0
for pass in release-tests sanitize; do
  ran="$(count_ctest "$pass")"
  if [ "$ran" -eq 0 ]; then
    echo "test: the $pass pass ran no tests" >&2
    exit 1
  fi
  passed=$((passed + ran))
  not_run=$((not_run + $(count_not_run "$pass")))
done
# The page's test files run in two groups, each ending with its own count.
web_passed="$(awk 'NF == 3 && $1 == "#" && $2 == "pass" && $3 ~ /^[0-9]+$/ { n += $3 } END { print n + 0 }' "$logs/page-tests.txt" "$logs/page-tests-alone.txt")"
if [ "$web_passed" -eq 0 ]; then
  echo "test: the page pass ran no tests" >&2
  exit 1
fi
passed=$((passed + web_passed))
windows_passed="$(awk '$1 == "windows:" && $2 ~ /^[0-9]+$/ && $3 == "passed" { n = $2 } END { print n }' "$logs/windows-tests.txt")"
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
