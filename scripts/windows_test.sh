#!/usr/bin/env bash
# The Windows edition tested under Wine, on this machine: the cross-built
# unit tests through CMake's emulator; every replay headless with PNG and WAV
# byte for byte the Linux program's; paths with drive letters, backslashes
# and other letters than ASCII; outputs over existing files; --verify of every
# kept and tampered replay word for word the Linux one's; a window under
# xvfb-run typed into with xdotool, its picture the headless one, its
# settings file and screenshots; its sound through SDL's disk driver against
# the headless WAV. Ends with "windows: N passed".
#   TP_JOBS=N scripts/windows_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="${TP_JOBS:-$(nproc)}"

# Inside the X session: the prefix is made here, so Wine's desktop process
# draws on this display.
if [ "${1:-}" = "--inside" ]; then
  logs="$2"
  # One wineserver for the whole session. Left to itself it ends 3 s after
  # its last program, and a program started in that moment loses it ("wine
  # client error"), which a slow Linux run between two Windows ones allows.
  mkdir -p "$WINEPREFIX"
  wineserver --persistent
  wineboot --init >/dev/null 2>&1
  # A crash under Wine prints its backtrace, the modules named, into the
  # test's log, instead of a dialog on the virtual display that nobody closes:
  # so the next one says whose it is.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  ctest --test-dir build/windows/build --output-on-failure --no-tests=error -j "$jobs" | tee "$logs/unit.txt"
  (cd "$logs" && "$root/build/release/tests/wine_program_test") | tee "$logs/program.txt"
  for check in sdl_game_e2e sdl_sound_e2e; do
    # The window's short typed game, and the sound of six beeps.
    case "$check" in
      sdl_game_e2e) game=(short-game) args=("$(command -v xdotool)" "$(command -v import)" "$root/mazes") ;;
      sdl_sound_e2e) game=() args=("$(command -v xdotool)" "$root/tests/e2e/window/sound/six_beeps_then_quit.replay") ;;
    esac
    (cd "$logs" && TP_WINDOWS_PROGRAM="${TP_WINDOWS_PROGRAM%.com}.exe" \
      "$root/build/release/tests/$check" "${game[@]}" "$TP_WINE_PROGRAM" "${args[@]}") |
      tee "$logs/$check.txt"
    echo "windows: $check passed" >>"$logs/windows_checks.txt"
  done
  wineserver -k || true
  exit 0
fi

scripts/windows.sh --tests
# The Linux program and the checks written for it, which the Wine tests reuse.
cmake --preset release >/dev/null
cmake --build build/release -j "$jobs" --target trundlepaths wine_program_test sdl_game_e2e sdl_sound_e2e

work="$(mktemp -d)"
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/logs"
# A prefix and a home of the test's own: Wine links the user's folders of a
# new prefix into the home, and the screenshots must not land in the real one.
export WINEPREFIX="$work/prefix" HOME="$work/home" WINEDEBUG=-all
# The command prompt's program for the command-line checks; the window
# checks above play trundlepaths.exe, the one a double-click starts.
export TP_WINDOWS_PROGRAM="$root/build/windows/build/trundlepaths.com"
export TP_WINE_PROGRAM="$root/tests/e2e/windows/wine_program.sh"
version="$(sed -n 's/^project(trundlepaths VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
export TP_WINDOWS_INSTALLER="$root/build/windows/trundlepaths-$version-windows-x86_64-setup.exe"
# Wine's menu builder would write the installer's Start menu entry out as
# Linux desktop entries; the test's own home keeps them from the user's.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" --inside "$work/logs"

unit="$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$work/logs/unit.txt" || true)"
program="$(grep -cE '^\[       OK \] ' "$work/logs/program.txt" || true)"
windows_checks="$(grep -c ' passed$' "$work/logs/windows_checks.txt" || true)"
if [ "$unit" -eq 0 ] || [ "$program" -eq 0 ]; then
  echo "windows: a pass ran no tests" >&2
  exit 1
fi
echo "windows: $((unit + program + windows_checks)) passed"
