#!/usr/bin/env bash
# The CPU the Windows program takes in play under Wine, beside the Linux
# program's and Wine's own server's: each plays the start of a replay in a
# window on a virtual display (sound through SDL's disk driver, as Wine has
# no sound device here) and is measured over the same span of play. A share
# of one core, from /proc; about a minute. An argument names another replay.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
# The multi-level replay by default: its play lasts a minute, the whole span.
replay="${1:-tests/replays/multi_level_start_over.replay}"
# Measured from 4 s to 24 s after the start.
settle=4
span=20
scripts/windows.sh --tests >/dev/null
cmake --preset release >/dev/null
cmake --build build/release -j "${TP_JOBS:-$(nproc)}" --target trundlepaths >/dev/null
# Play, not a key wait: the replay's keys must last past the span.
played="$(build/release/trundlepaths --headless --replay "$replay" | sed -n 's/.*game time \([0-9.]*\) s$/\1/p')"
if ! awk -v p="${played:-0}" -v need=$((settle + span)) 'BEGIN { exit !(p > need) }'; then
  echo "measure_windows: $replay plays for ${played:-0} s, less than the $((settle + span)) s measured" >&2
  exit 2
fi

if [ "${2:-}" = "--inside" ]; then
  work="$3"
  wineboot --init >/dev/null 2>&1
  ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
  hz="$(getconf CLK_TCK)"
  measure() {
    local name="$1"
    shift
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name.raw" "$@" --no-settings --replay "$root/$replay" \
      >"$work/$name.log" 2>&1 &
    local pid=$!
    sleep "$settle"
    # The server of this prefix, not another one on the machine.
    local server="" p
    for p in $(pgrep -x 'wineserver(64)?' || true); do
      if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then server="$p"; fi
    done
    local t0 s0 t1 s1
    t0="$(ticks "$pid")"
    s0="$( [ -n "$server" ] && ticks "$server" || echo 0)"
    sleep "$span"
    t1="$(ticks "$pid")"
    s1="$( [ -n "$server" ] && ticks "$server" || echo 0)"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v n="$name" -v t=$((t1 - t0)) -v s=$((s1 - s0)) -v hz="$hz" \
      -v span="$span" 'BEGIN { printf "%-28s %5.1f %% of a core", n, 100 * t / hz / span; if (n ~ /Wine/) printf ", wineserver %.1f %%", 100 * s / hz / span; print "" }'
  }
  measure "Linux program" "$root/build/release/trundlepaths"
  # Wine itself, not the tests' script around it: its process is the program's.
  measure "Windows program under Wine" env LC_ALL=C.UTF-8 wine "$TP_WINDOWS_PROGRAM"
  wineserver -k || true
  exit 0
fi

work="$(mktemp -d)"
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home"
export WINEPREFIX="$work/prefix" HOME="$work/home" WINEDEBUG=-all
export TP_WINDOWS_PROGRAM="$root/build/windows/build/trundlepaths.exe"
echo "CPU in play, over $span s of $replay in a window:"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$replay" --inside "$work"
