#!/usr/bin/env bash
# The page's sound on a real sound server: a private pulseaudio with a null
# sink, recorded with parec while headful Chromium under xvfb plays the page
# (tests/e2e/page/measure_sound.mjs), against the tones' game times and the
# headless program's WAV of the same keys, the recording and the page's
# clock both timed on the monotonic clock. Prints every run of tones' offset
# from its game time over a long game (TP_SOUND_SECONDS, 300): a quick
# start, silences of 0.5 to 5 s, beeps and tunes, and a resume.
set -euo pipefail
cd "$(dirname "$0")/.."

program="${TP_PROGRAM:-$PWD/build/release/trundlepaths}"
[ -x "$program" ] || { echo "measure_page_sound: $program is missing; build it first" >&2; exit 1; }
TP_JOBS="${TP_JOBS:-4}" scripts/web.sh --build >/dev/null
if [ ! -f tests/e2e/page/node_modules/.package-lock.json ] || [ tests/e2e/page/package-lock.json -nt tests/e2e/page/node_modules/.package-lock.json ]; then
  (cd tests/e2e/page && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The server as the window's sound tests start it.
# shellcheck source=scripts/null_sink_server.sh
. scripts/null_sink_server.sh measure_page_sound

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

python3 tests/support/timed_recording.py game_sink.monitor "$scratch/heard.raw" "$scratch/heard.times" &
pids+=($!)
sleep 0.5
TP_WEB_URL="http://127.0.0.1:$port/" TP_PROGRAM="$program" TP_RECORDED="$scratch/heard.raw" TP_RECORDED_TIMES="$scratch/heard.times" \
  TP_SOUND_KEEP="${TP_SOUND_KEEP:-}" TP_SCRATCH="$scratch" TP_REPLAYS="$PWD/tests/replays" xvfb-run -a -s "-screen 0 1024x768x24 -noreset" node tests/e2e/page/measure_sound.mjs
