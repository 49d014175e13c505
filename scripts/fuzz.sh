#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (plus ASan and UBSan) in
# build/fuzz and runs them side by side, each for a bounded time on a copy of
# its seed corpus.
# Fails on any crash, hang or leak; the input that caused it is kept in
# build/fuzz/artifacts/<target>/ and should become a regression test.
#   scripts/fuzz.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
scripts/setup.sh

build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build "$build" --target path_fuzzer replay_fuzzer settings_fuzzer quote_fuzzer maze_fuzzer -j "${TP_JOBS:-$(nproc)}"

# Side by side, each for the whole time, as many at once as there are jobs:
# a fuzzer is one process.
jobs="${TP_JOBS:-$(nproc)}"
names=(path replay settings quote maze)
pids=()
status=0
finish() {
  local name="${names[$1]}"
  if ! wait "${pids[$1]}"; then
    tail -n 60 "$build/$name.log" >&2
    echo "fuzz: $name failed; the input is in $build/artifacts/$name/ (full log: $build/$name.log)" >&2
    status=1
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$build/$name.log" | sed "s/^/fuzz: $name /"
  fi
}
finished=0
for name in "${names[@]}"; do
  if [ "$((${#pids[@]} - finished))" -ge "$jobs" ]; then
    finish "$finished"
    finished=$((finished + 1))
  fi
  target="$build/fuzz/${name}_fuzzer"
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  # The seeds stay as they are in tests/; new inputs go to the copy.
  rm -rf "$corpus"
  mkdir -p "$corpus" "$artifacts"
  cp tests/fuzz_corpus/"$name"/* "$corpus"/
  echo "fuzz: $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" 2>"$build/$name.log" &
  pids+=("$!")
done
while [ "$finished" -lt "${#pids[@]}" ]; do
  finish "$finished"
  finished=$((finished + 1))
done
exit "$status"
