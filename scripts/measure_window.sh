#!/usr/bin/env bash
# Builds in Release and measures the game in a real window on a virtual
# display: CPU during play at level E (and how much of it goes to presenting),
# presents a second, CPU at a key wait and peak memory. Takes about a minute,
# as the replay plays at the real pace. An argument names another replay.
#
# Xvfb draws in software, so presenting costs more here than on a real
# display: SDL picks its OpenGL renderer, which runs on Mesa's llvmpipe across
# all cores. SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 before
# the script measures the plain X11 path instead. The Xvfb server's own CPU is
# not counted, only the game's process.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build/window-measure
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTP_BUILD_TESTS=OFF -DTP_WERROR=OFF &&
       cmake --build "$build" -j "$(nproc)" --target window_measure; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

# The dummy sound driver keeps SDL's sound thread running and asking for
# samples at the real rate, so its cost is measured, without a sound card
# (a virtual display has none) and without a sound server to wake.
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/window_measure" "$@"
