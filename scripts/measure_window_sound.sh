#!/usr/bin/env bash
# The window's sound on a real sound server over a long game: a private
# pulseaudio with a null sink, recorded and timed on the monotonic clock
# (tests/support/timed_recording.py), while the game plays in a window on a
# virtual display of its own and xdotool types (tests/e2e/window/sound/
# measure_sound.py). Prints every run of tones' onset against its game time,
# the figures at 10 s, 1, 2 and 5 minutes, and the game against the headless
# timeline of the same keys. An argument gives the game's length in seconds
# (300).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
build=build/window-measure
program="${TP_PROGRAM:-$PWD/build/release/trundlepaths}"
[ -x "$program" ] || { echo "measure_window_sound: $program is missing; build it first" >&2; exit 1; }
log="$(mktemp)"
if ! { cmake --preset window-measure &&
       cmake --build "$build" -j "$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target window_sound_measure; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"

scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${TP_KEEP:-}" ]; then echo "measure_window_sound: kept $scratch" >&2; else rm -rf "$scratch"; fi
}
trap cleanup EXIT

# The server as the window's sound tests start it.
# shellcheck source=scripts/null_sink_server.sh
. scripts/null_sink_server.sh measure_window_sound

python3 tests/support/timed_recording.py game_sink.monitor "$scratch/heard.raw" "$scratch/heard.times" &
pids+=($!)
sleep 0.5
echo "measure_window_sound: load before: $(uptime)"
SDL_AUDIODRIVER=pulseaudio tests/support/own_display.sh \
  python3 tests/e2e/window/sound/measure_sound.py "$PWD/$build/bench/window_sound_measure" "$program" "$scratch" "$seconds"
echo "measure_window_sound: load after: $(uptime)"
