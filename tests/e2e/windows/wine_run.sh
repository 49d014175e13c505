#!/bin/sh
# Runs a cross-built test program under Wine, for CTest. The test run gives
# WINEPREFIX a fresh folder of its own. Wine's notes of what it lacks stay out
# of the output; its errors stay in, so a program Wine could not start says why.
# Wine reads the Linux command line in the locale's character set to make
# Windows' UTF-16 one; the tests give it UTF-8, whatever the machine's locale.
#
# Now and then Wine cannot lay out a new process's memory at its very start
# ("failed to map the shared user data"), before the test program runs at
# all. Such a start is tried again, up to three times; any other failure
# stands as it is.
export LC_ALL=C.UTF-8 WINEDEBUG=fixme-all
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
for try in 1 2 3; do
  wine "$@" 2>"$errors"
  status=$?
  cat "$errors" >&2
  grep -q 'failed to map the shared user data' "$errors" || exit "$status"
  echo "wine_run: Wine could not start the program (try $try of 3)" >&2
done
exit "$status"
