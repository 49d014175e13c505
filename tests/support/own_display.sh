#!/usr/bin/env bash
# Runs a command on a virtual X server of its own: Xvfb picks the first free
# display itself (-displayfd), so window checks started side by side never
# land on one display, as two xvfb-run -a started at once can. It never
# resets: an X server with no window manager starts afresh whenever its last
# client goes, and refuses the connections that come meanwhile, so a game
# that closes its window and opens another (or a check run just after one)
# would find no display now and then.
#   tests/support/own_display.sh COMMAND [ARGUMENT...]
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: own_display.sh COMMAND [ARGUMENT...]" >&2; exit 2; }
folder="$(mktemp -d "${TMPDIR:-/tmp}/own_display.XXXXXX")" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$folder/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$folder/display" ]; then
  echo "own_display: the virtual X server did not start: $(tail -n 1 "$folder/log")" >&2
  exit 1
fi
DISPLAY=":$(head -n 1 "$folder/display")" "$@"
