#!/usr/bin/env bash
# Builds in Release and measures the game in a real window on a virtual
# display: CPU during play at level E (and how much of it goes to presenting),
# the X server's CPU over the same spans, presents a second, CPU at a key wait
# and peak memory. Takes about a minute, as the replay plays at the real pace.
# An argument names another replay.
#
# Xvfb has no graphics card and draws in software, as a desktop without one
# does. Only the game's process and the X server are counted.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build/window-measure
log="$(mktemp)"
display_file="$(mktemp)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -f "$log" "$display_file"
}
trap cleanup EXIT
if ! { cmake --preset window-measure &&
       cmake --build "$build" -j "$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target window_measure; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

# A server of our own, on the first free display it finds, so that its
# process is known and its CPU can be read.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
server=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
if [ ! -s "$display_file" ]; then
  echo "measure_window: the virtual X server did not start" >&2
  exit 1
fi

# The dummy sound driver keeps SDL's sound thread running and asking for
# samples at the real rate, so its cost is measured, without a sound card
# (a virtual display has none) and without a sound server to wake.
DISPLAY=":$(head -n 1 "$display_file")" TP_X_SERVER_PID="$server" SDL_AUDIODRIVER=dummy \
  "$build/bench/window_measure" "$@"
