#!/bin/sh
# Runs a cross-built test program under Wine, for CTest. The test run gives
# WINEPREFIX a fresh folder of its own. Wine's notes of what it lacks stay out
# of the output; its errors stay in, so a program Wine could not start says why.
# Wine reads the Linux command line in the locale's character set to make
# Windows' UTF-16 one; the tests give it UTF-8, whatever the machine's locale.
LC_ALL=C.UTF-8 WINEDEBUG=fixme-all exec wine "$@"
