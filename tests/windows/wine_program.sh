#!/bin/sh
# The Windows program under Wine, called as the Linux one is, for the window
# and sound checks written for the Linux program. TP_WINDOWS_PROGRAM names
# trundlepaths.exe; WINEPREFIX the Wine folder the test made.
WINEDEBUG="${WINEDEBUG:--all}" exec wine "$TP_WINDOWS_PROGRAM" "$@"
