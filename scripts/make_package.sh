#!/usr/bin/env bash
# Builds the Debian package in build/package and prints the path of the .deb:
# a Release build with Debian's hardening flags, the program in /usr/games.
# TP_JOBS=N builds N at a time, TP_WERROR=ON stops the build at a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2
build=build/package

# The flags are Debian's own for a package build, all hardening on. Warnings
# stop the build only with TP_WERROR=ON, as scripts/package_check.sh asks:
# a packager's newer compiler may warn of more.
# bookworm's hardening=+all leaves out the stack clash and control flow
# protections, which its compiler has: they are added here.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
hardening="-fstack-clash-protection -fcf-protection"
# Debian's C start files carry no control flow note, so the linker would
# drop the program's; every function of ours has its marks, so the program
# says so itself.
cet_link="-Wl,-z,ibt -Wl,-z,shstk"
cmake --preset package -DTP_WERROR="${TP_WERROR:-OFF}" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $hardening" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS) $cet_link" >&2
cmake --build "$build" -j "${TP_JOBS:-$(nproc)}" >&2
rm -f "$build"/trundlepaths_*.deb
(cd "$build" && cpack -G DEB) >&2
ls "$PWD/$build"/trundlepaths_*.deb
