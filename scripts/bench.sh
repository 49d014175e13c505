#!/usr/bin/env bash
# Builds in Release and runs every benchmark in bench/, then prints a short
# table against the targets. Extra arguments go to every benchmark program,
# e.g. scripts/bench.sh --benchmark_repetitions=5.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build/bench
# Warnings are held to account by the test builds; a speed measurement should
# not fail on a compiler's false alarm at -O3.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! { cmake --preset bench &&
       cmake --build "$build" -j "$(nproc)"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

results="$(mktemp -d)"
trap 'rm -rf "$results" "$log"' EXIT
for program in "$build"/bench/*_bench; do
  name="$(basename "$program")"
  echo "bench: running $name" >&2
  "$program" --benchmark_format=csv "$@" >"$results/$name.csv" 2>/dev/null
done

# The whole replay once more as its own process, for the peak memory of the
# program alone.
replay=bench/ten_mazes.replay
peak_kb=""
if [ -x /usr/bin/time ]; then
  peak_kb="$(/usr/bin/time -f '%M' "$build/trundlepaths" --headless --replay "$replay" 2>&1 >/dev/null | tail -n 1)"
fi

# Google Benchmark's CSV: a header line naming the columns, then one line per
# benchmark; labels are quoted and contain no commas.
cat "$results"/*.csv | awk -F, -v peak_kb="$peak_kb" '
  function col(n) { return $(column[n]) }
  function in_us(t, unit) { return unit == "ns" ? t / 1000 : unit == "ms" ? t * 1000 : unit == "s" ? t * 1e6 : t }
  /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
  {
    name = col("name"); gsub(/"/, "", name)
    label = col("label"); gsub(/"/, "", label)
    us = in_us(col("real_time"), col("time_unit"))
    if (col("error_occurred") == "true") { printf "%-34s %s\n", name, "FAILED: " col("error_message"); next }
    if (name ~ /^BM_ShowMaze\//) line = sprintf("%10.2f us   %s   (target < 20 us)", us, label)
    else if (name ~ /^BM_ShowAllTenMazes/) line = sprintf("%10.2f us", us)
    else if (name ~ /^BM_PlayStep/) line = sprintf("%10.1f ns a step (target < 2 us)", col("per_step") * 1e9)
    else if (name ~ /^BM_HeadlessReplay/) line = sprintf("%10.2f ms wall (target < 100 ms); in-process peak %.1f MB", us / 1000, col("peak_rss_kB") / 1024)
    else line = sprintf("%10.1f ns", us * 1000)
    printf "%-34s %s\n", name, line
  }
  END {
    if (peak_kb != "") printf "%-34s %10.1f MB peak (target < 16 MB)\n", "trundlepaths --headless --replay", peak_kb / 1024
  }'
