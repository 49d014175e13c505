#!/usr/bin/env bash
# Builds the Windows edition on Debian: a static 64-bit trundlepaths.exe (the
# window program) and trundlepaths.com (the same for the command prompt)
# cross-built with MinGW-w64; build/windows/trundlepaths-VERSION-windows-x86_64.zip
# holding them, a README, the example mazes and the licences; and the
# installer of the same, ...-setup.exe, made with NSIS.
#   scripts/windows.sh           installs what is missing, builds the program and the zip
#   scripts/windows.sh --tests   the same, with the test programs of the cross build too
#   TP_JOBS=N                    builds N at a time (default: every core)
# SDL2, libpng and zlib are built for Windows from Debian's own source
# packages, at the versions the Linux build uses, and kept between builds in
# ${XDG_CACHE_HOME:-~/.cache}/trundlepaths/windows-deps (a clean clone keeps them).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="${TP_JOBS:-$(nproc)}"
with_tests=OFF
[ "${1:-}" = "--tests" ] && with_tests=ON

say() { echo "windows: $*"; }
fail() {
  echo "windows: $*" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  sudo=(false)
fi

# The -posix compilers: the -win32 ones have no std::thread.
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
          cmake make pkg-config dpkg-dev zip wine wine64 googletest libsdl2-dev libpng-dev zlib1g-dev
          python3 nsis icoutils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  command -v apt-get >/dev/null 2>&1 || fail "apt-get is not available; install these packages by hand: ${missing[*]}"
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
fi

# The versions of the Linux build, by their source packages.
source_of() { dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1"; }
read -r sdl_source sdl_version < <(source_of libsdl2-dev)
read -r png_source png_version < <(source_of libpng-dev)
read -r zlib_source zlib_version < <(source_of zlib1g-dev)
gcc_version="$(x86_64-w64-mingw32-g++-posix -dumpversion)"
gtest_version="$(dpkg-query -W -f='${Version}' googletest)"

# The recipe below is part of the key: a change to it builds the libraries again.
recipe="$(sed -n '/^# recipe begins/,/^# recipe ends/p' "$0" | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/trundlepaths/windows-deps"
key="sdl2-${sdl_version}_png-${png_version}_zlib-${zlib_version}_gcc-${gcc_version}_gtest-${gtest_version}_${recipe}"
key="${key//[:+~]/-}"
prefix="$cache/$key"

# Source entries beside the binary ones, for apt-get source. A deb822 entry
# takes the source type next to its own; a one-line list gets deb-src lines.
ensure_source_index() {
  if apt-get source --print-uris "$sdl_source" >/dev/null 2>&1; then return; fi
  say "adding source entries to apt's sources"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    grep -q '^Types:.*deb-src' "$f" && continue
    grep -q 'deb.debian.org\|debian' "$f" || continue
    "${sudo[@]}" sed -i -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$f"
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list && ! grep -q '^deb-src ' /etc/apt/sources.list; then
    grep '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${sudo[@]}" tee -a /etc/apt/sources.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq
}

# Unpacks the source package at the Linux build's version or, when the
# source index or its mirror lacks that one (security updates reach the
# binaries and the sources at different times), at the nearest that can be
# fetched: the next newer ones first, then the older ones. Says which it took.
fetch_source() {
  local name="$1" version="$2" work="$3"
  local into="$work/src/$name" available
  available="$(apt-cache showsrc "$name" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u)"
  [ -n "$available" ] || fail "no source package $name in apt's index"
  local candidates=() v
  grep -qxF "$version" <<<"$available" && candidates+=("$version")
  while read -r v; do
    dpkg --compare-versions "$v" gt "$version" && candidates+=("$v")
  done < <(sort -V <<<"$available")
  while read -r v; do
    dpkg --compare-versions "$v" lt "$version" && candidates+=("$v")
  done < <(sort -rV <<<"$available")
  for v in "${candidates[@]}"; do
    rm -rf "$into"
    mkdir -p "$into"
    if (cd "$into" && apt-get source -qq --only-source "$name=$v" >/dev/null 2>&1); then
      if [ "$v" = "$version" ]; then
        echo "$name $v" >>"$work/versions.txt"
      else
        say "$name $version could not be fetched from the source index; took $v"
        echo "$name $v (the Linux build has $version)" >>"$work/versions.txt"
      fi
      return
    fi
  done
  fail "could not fetch any source of $name (tried ${candidates[*]})"
}

cross=(-DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64
       -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix
       -DCMAKE_RC_COMPILER=x86_64-w64-mingw32-windres
       -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
       -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
       -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF)

# recipe begins
build_deps() {
  local work="$1"
  mkdir -p "$work/src" "$work/prefix/licences"
  : >"$work/versions.txt"
  fetch_source "$zlib_source" "$zlib_version" "$work"
  fetch_source "$png_source" "$png_version" "$work"
  fetch_source "$sdl_source" "$sdl_version" "$work"
  local p="$work/prefix" s
  local common=("${cross[@]}" -Wno-dev -Wno-deprecated --no-warn-unused-cli -DCMAKE_FIND_ROOT_PATH="$p" -DCMAKE_INSTALL_PREFIX="$p" -DCMAKE_PREFIX_PATH="$p")

  # Debian's zlib source has no win32/zlib1.rc, which only the DLL needs:
  # the static library alone, installed as libz.a.
  s="$(echo "$work"/src/zlib/zlib-*/)"
  cmake -S "$s" -B "$work/b-zlib" "${common[@]}" >/dev/null
  cmake --build "$work/b-zlib" --target zlibstatic -j "$jobs" >/dev/null
  mkdir -p "$p/include" "$p/lib"
  cp "$work/b-zlib/libzlibstatic.a" "$p/lib/libz.a"
  cp "$s/zlib.h" "$work/b-zlib/zconf.h" "$p/include/"
  sed -n '/Copyright (C)/,/madler@alumni/p' "$s/zlib.h" >"$p/licences/zlib.txt"

  s="$(echo "$work"/src/libpng1.6/libpng1.6-*/)"
  cmake -S "$s" -B "$work/b-png" "${common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$p/lib/libz.a" -DZLIB_INCLUDE_DIR="$p/include" >/dev/null
  cmake --build "$work/b-png" -j "$jobs" >/dev/null
  cmake --install "$work/b-png" >/dev/null
  cp "$s/LICENSE" "$p/licences/libpng.txt"

  s="$(echo "$work"/src/libsdl2/libsdl2-*/)"
  cmake -S "$s" -B "$work/b-sdl" "${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_STATIC_PIC=OFF >/dev/null
  cmake --build "$work/b-sdl" -j "$jobs" >/dev/null
  cmake --install "$work/b-sdl" >/dev/null
  cp "$s/LICENSE.txt" "$p/licences/SDL2.txt"

  # GoogleTest for the cross-built test programs, from Debian's own copy.
  cmake -S /usr/src/googletest -B "$work/b-gtest" "${common[@]}" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$work/b-gtest" -j "$jobs" >/dev/null
  cmake --install "$work/b-gtest" >/dev/null
}
# recipe ends

if [ ! -f "$prefix/done" ]; then
  ensure_source_index
  say "building SDL2 $sdl_version, libpng $png_version, zlib $zlib_version for Windows into $prefix"
  # Installed where they stay (their CMake and pkg-config files name the
  # place); "done" is written last, so a cut-off build is begun again.
  rm -rf "$prefix"
  mkdir -p "$prefix"
  build_deps "$prefix"
  rm -rf "$prefix/src" "$prefix"/b-*
  touch "$prefix/done"
fi
deps="$prefix/prefix"

build="build/windows/build"
TP_WINDOWS_DEPS="$deps" cmake --preset windows -DTP_BUILD_TESTS="$with_tests" >/dev/null
cmake --build "$build" -j "$jobs"

version="$(sed -n 's/^project(trundlepaths VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
name="trundlepaths-$version-windows-x86_64"
stage="build/windows/$name"
rm -rf "$stage" "build/windows/$name.zip"
mkdir -p "$stage/licences"
cp "$build/trundlepaths.exe" "$build/trundlepaths.com" "$stage/"
x86_64-w64-mingw32-strip "$stage/trundlepaths.exe" "$stage/trundlepaths.com"
# Text files with Windows' line ends.
crlf() { sed 's/$/\r/' "$@"; }
sed "s/@VERSION@/$version/g" packaging/windows/README.txt | crlf >"$stage/README.txt"
crlf LICENSE >"$stage/LICENSE.txt"
crlf packaging/copyright >"$stage/COPYRIGHT.txt"
mkdir -p "$stage/mazes"
for maze in mazes/*.maze; do crlf "$maze" >"$stage/mazes/$(basename "$maze")"; done
cp "$deps"/licences/*.txt "$stage/licences/"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt" 2>/dev/null ||
  cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licences/gcc-runtime.txt"
cp "$prefix/versions.txt" "$stage/licences/versions.txt"
(cd build/windows && zip -q -r "$name.zip" "$name")
say "made build/windows/$name.zip"

# The installer of the same files.
setup="build/windows/$name-setup.exe"
rm -f "$setup"
makensis -V2 -DVERSION="$version" -DSTAGE="$root/$stage" -DOUTFILE="$root/$setup" \
  -DICON="$root/$build/windows/trundlepaths.ico" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
  packaging/windows/installer.nsi >/dev/null
say "made $setup"
