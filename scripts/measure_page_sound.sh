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
# shellcheck source=scripts/page_serving.sh
. scripts/page_serving.sh measure_page_sound

headless_program
build_page tests/e2e/page

scratch="$(mktemp -d)"

# The server as the window's sound tests start it.
# shellcheck source=scripts/null_sink_server.sh
. scripts/null_sink_server.sh measure_page_sound

serve --plain build/web/site

python3 tests/support/timed_recording.py game_sink.monitor "$scratch/heard.raw" "$scratch/heard.times" &
pids+=($!)
sleep 0.5
TP_WEB_URL="http://127.0.0.1:$port/" TP_PROGRAM="$program" TP_RECORDED="$scratch/heard.raw" TP_RECORDED_TIMES="$scratch/heard.times" \
  TP_SOUND_KEEP="${TP_SOUND_KEEP:-}" TP_SCRATCH="$scratch" TP_REPLAYS="$PWD/tests/replays" xvfb-run -a -s "-screen 0 1024x768x24 -noreset" node tests/e2e/page/measure_sound.mjs
