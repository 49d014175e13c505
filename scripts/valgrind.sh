#!/usr/bin/env bash
# Runs valgrind's memcheck over every test program and a short soak of the
# whole program (a plain build: valgrind and the sanitizers do not mix).
# Fails on any memory error or leak.
#   scripts/valgrind.sh [soak runs, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
soak_games="${1:-20}"
scripts/setup.sh

build=build/valgrind
cmake --preset valgrind >/dev/null
folders=(services platform maze play frontend replay outputs app)
cmake --build "$build" -j "$(nproc)"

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
    return 1
  fi
}
# The programs run side by side; each is slow under memcheck.
for folder in "${folders[@]}"; do
  check "$folder" "$build/tests/tests_$folder" --gtest_filter='-Soak.*' &
done
while [ -n "$(jobs -rp)" ]; do wait -n || status=1; done
TP_SOAK_GAMES="$soak_games" check soak "$build/tests/tests_frontend" --gtest_filter='Soak.*' || status=1
exit "$status"
