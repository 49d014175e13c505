#!/usr/bin/env bash
# Installs whatever the build and the tests need that this Debian machine lacks.
set -euo pipefail

# pulseaudio and its tools: a sound server of the tests' own, killed and started
# again under a game in a window.
packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libgtest-dev libgmock-dev libpng-dev libbenchmark-dev
          xvfb xauth xdotool imagemagick openbox clang libclang-rt-14-dev valgrind pulseaudio pulseaudio-utils
          dpkg-dev lintian appstream desktop-file-utils
          emscripten chromium firefox-esr nodejs)
# Some builds of nodejs bring npm along; Debian's npm is a package of its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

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
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: run as root or install sudo; missing packages: ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
# Another apt or dpkg at work on the machine is waited for, not failed on.
"${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
