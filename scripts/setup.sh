#!/usr/bin/env bash
# Installs whatever this Debian machine lacks:
#   scripts/setup.sh          for building the game, playing it and every test
#   scripts/setup.sh --play   only for building the game and playing it
#   --list                    prints the packages instead, installed or not
set -euo pipefail

want=all
list=false
for arg in "$@"; do
  case "$arg" in
    --play) want=play ;;
    --list) list=true ;;
    *) echo "usage: scripts/setup.sh [--play] [--list]" >&2; exit 2 ;;
  esac
done

# What scripts/play.sh needs: the compiler, the build tools and the libraries
# the game links; python3 draws the desktop's icons.
play_packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libpng-dev python3)
# What the tests add. pulseaudio and its tools: a sound server of the tests'
# own, killed and started again under a game in a window.
packages=(libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth xdotool imagemagick openbox clang libclang-rt-14-dev valgrind pulseaudio pulseaudio-utils
          dpkg-dev lintian appstream desktop-file-utils devscripts shared-mime-info libglib2.0-bin
          emscripten brotli chromium firefox-esr nodejs)
# Some builds of nodejs bring npm along; Debian's npm is a package of its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

if [ "$want" = play ]; then
  packages=("${play_packages[@]}")
else
  packages=("${play_packages[@]}" "${packages[@]}")
fi
if "$list"; then
  echo "${packages[*]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: apt-get is not available; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi
# shellcheck source=scripts/as_root.sh
if ! . "$(dirname "$0")/as_root.sh"; then
  echo "setup: run as root or install sudo; missing packages: ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# apt's own lines stay in view: a first install takes minutes, and a
# newcomer sees that something is happening.
"${as_root[@]}" apt-get update
# Another apt or dpkg at work on the machine is waited for, not failed on.
"${as_root[@]}" apt-get install -y -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
