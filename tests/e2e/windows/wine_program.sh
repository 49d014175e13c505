#!/usr/bin/env bash
# The Windows program under Wine, called as the Linux one is, for the window
# and sound checks written for the Linux program. TP_WINDOWS_PROGRAM names
# trundlepaths.com (or .exe); WINEPREFIX the Wine folder the test made.
#
# SDL 2.26's getenv on Windows hands every caller one shared buffer, so with
# SDL_DISKAUDIODELAY set the disk driver takes the delay for the file's name.
# The default delay for its 1024 samples at 48 kHz is the same 21 ms.
unset SDL_DISKAUDIODELAY
# Wine reads the Linux command line in the locale's character set to make
# Windows' UTF-16 one; the tests give it UTF-8, whatever the machine's locale.
export LC_ALL=C.UTF-8 WINEDEBUG="${WINEDEBUG:--all}"
# Now and then Wine cannot lay out a new process's memory at its very start
# ("failed to map the shared user data"), before the program runs at all.
# Such a start is tried again, up to three times, as wine_run.sh does for
# the unit tests; the program's own lines pass through as they come.
# The signals a test sends this script (Ctrl-C, a hang-up, SIGTERM) go on to
# the program, as they would reach it if it were started directly.
errors="$(mktemp)"
game=""
trap 'rm -f "$errors"; [ -z "$game" ] || kill "$game" 2>/dev/null' EXIT
for signal in INT TERM HUP; do
  trap '[ -z "$game" ] || kill -'"$signal"' "$game" 2>/dev/null' "$signal"
done
for try in 1 2 3; do
  : >"$errors"
  wine "$TP_WINDOWS_PROGRAM" "$@" <&0 2> >(tee "$errors" >&2) &
  game=$!
  # A signal's trap ends a wait early; the program's own end ends the last.
  while :; do
    wait "$game"
    status=$?
    kill -0 "$game" 2>/dev/null || break
  done
  game=""
  wait
  grep -q 'failed to map the shared user data' "$errors" || exit "$status"
  echo "wine_program: Wine could not start the program (try $try of 3)" >&2
done
exit "$status"
