#!/usr/bin/env bash
# Runs valgrind's memcheck over the services and play tests and a short soak
# of the whole program (a plain build: valgrind and the sanitizers do not mix).
# Fails on any memory error or leak.
#   scripts/valgrind.sh [soak runs, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
soak_games="${1:-20}"
scripts/setup.sh

build=build/valgrind
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTP_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target tests_services tests_play tests_frontend -j "$(nproc)"

memcheck=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect
          --errors-for-leak-kinds=definite,indirect --track-origins=yes --quiet
          --suppressions=scripts/valgrind.supp)
status=0
check() {
  local name="$1"
  shift
  echo "valgrind: $name"
  if ! "${memcheck[@]}" --log-file="$build/$name.memcheck.log" "$@" >"$build/$name.log" 2>&1; then
    cat "$build/$name.memcheck.log" >&2
    tail -n 30 "$build/$name.log" >&2
    echo "valgrind: $name failed (logs in $build/)" >&2
    status=1
  fi
}
check services "$build/tests/tests_services"
check play "$build/tests/tests_play"
TP_SOAK_GAMES="$soak_games" check soak "$build/tests/tests_frontend" --gtest_filter='Soak.*'
exit "$status"
