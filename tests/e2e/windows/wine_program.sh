#!/bin/sh
# The Windows program under Wine, called as the Linux one is, for the window
# and sound checks written for the Linux program. TP_WINDOWS_PROGRAM names
# trundlepaths.exe; WINEPREFIX the Wine folder the test made.
#
# SDL 2.26's getenv on Windows hands every caller one shared buffer, so with
# SDL_DISKAUDIODELAY set the disk driver takes the delay for the file's name.
# The default delay for its 1024 samples at 48 kHz is the same 21 ms.
unset SDL_DISKAUDIODELAY
# Wine reads the Linux command line in the locale's character set to make
# Windows' UTF-16 one; the tests give it UTF-8, whatever the machine's locale.
LC_ALL=C.UTF-8 WINEDEBUG="${WINEDEBUG:--all}" exec wine "$TP_WINDOWS_PROGRAM" "$@"
