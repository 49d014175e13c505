#!/bin/sh
# Runs a cross-built test program under Wine, for CTest. The test run gives
# WINEPREFIX a fresh folder of its own; Wine's own notes stay out of the output.
WINEDEBUG="${WINEDEBUG:--all}" exec wine "$@"
