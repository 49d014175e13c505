#!/usr/bin/env bash
# Checks what the game installs, on this machine:
#  - `cmake --install` into an empty prefix puts the package's files there,
#    the desktop entry and the AppStream metadata pass their validators, and
#    the uninstall target takes every one of them away again;
#  - the .deb passes lintian with no error and no warning, and it, the
#    program, the changelog, the metadata and the manual page agree on the
#    version;
#  - dpkg installs it, `trundlepaths --version` runs, and dpkg -r and -P
#    leave the machine as it was.
# The dpkg part needs root or sudo. It refuses to start where a trundlepaths
# is installed already, and once it has started it purges the package again
# however the check ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

fail() {
  echo "package check: $*" >&2
  exit 1
}

# Runs a command quietly; if it fails, shows what it said and fails with the
# given line.
quiet_or_fail() {
  local why="$1"
  shift
  if ! "$@" >"$work/output.txt" 2>&1; then
    cat "$work/output.txt" >&2
    fail "$why"
  fi
}

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  fail "installing the package needs root or sudo"
fi

# Debian's PATH for a user, where the game is found once installed.
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
# dpkg's three-letter status of the package, empty when it never heard of it.
package_status() {
  dpkg-query -W -f='${db:Status-Abbrev}' trundlepaths 2>/dev/null || true
}
known_to_dpkg() {
  local status
  status="$(package_status)"
  [ -n "$status" ] && [ "${status:0:2}" != "un" ]
}
refuse_if_installed() {
  local found
  if known_to_dpkg; then
    fail "a trundlepaths package is installed already (dpkg status '$(package_status | tr -d ' ')'); remove it first with: dpkg -P trundlepaths"
  fi
  if found="$(PATH="$user_path" command -v trundlepaths)"; then
    fail "trundlepaths is installed already at $found; remove it first (cmake --build <its build folder> --target uninstall)"
  fi
}
# The dpkg part changes the whole machine: two test runs on one machine take
# turns at it rather than undoing each other's install.
exec 9>"${TMPDIR:-/tmp}/trundlepaths-package-check.lock"
flock 9
refuse_if_installed

work="$(mktemp -d)"
installed=false
cleanup() {
  if "$installed" && ! "${sudo[@]}" dpkg -P trundlepaths >/dev/null; then
    echo "package check: could not purge the trundlepaths package; remove it with: dpkg -P trundlepaths" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Built as the tests build: a warning under Debian's flags stops it.
if ! deb="$(TP_WERROR=ON scripts/make_package.sh 2>"$work/make_package.log")"; then
  tail -n 40 "$work/make_package.log" >&2
  fail "scripts/make_package.sh could not make the package"
fi
build="$(dirname "$deb")"
program="$build/trundlepaths"

# The install rules, round trip. A file of another program in a shared
# folder must survive the uninstall.
prefix="$work/prefix"
mkdir -p "$prefix/share/applications"
echo "[Desktop Entry]" >"$prefix/share/applications/another-program.desktop"
quiet_or_fail "cmake --install failed" cmake --install "$build" --prefix "$prefix"
sed "s|^$prefix/||" "$build/install_manifest.txt" | sort >"$work/installed.txt"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | sort >"$work/packaged.txt"
if ! diff -u "$work/packaged.txt" "$work/installed.txt" >"$work/install_vs_deb.diff"; then
  cat "$work/install_vs_deb.diff" >&2
  fail "cmake --install and the .deb put different files in place (- only in the .deb, + only installed)"
fi
"$prefix/games/trundlepaths" --version >/dev/null || fail "the program installed into $prefix does not run"
quiet_or_fail "desktop-file-validate refuses the desktop entry" \
  desktop-file-validate "$prefix/share/applications/trundlepaths.desktop"
quiet_or_fail "appstreamcli refuses the AppStream metadata" \
  appstreamcli validate --no-net "$prefix/share/metainfo/io.github.trundlepaths.metainfo.xml"
quiet_or_fail "the uninstall target failed" cmake --build "$build" --target uninstall
left="$(cd "$prefix" && find . ! -type d | sort)"
[ -n "$left" ] || fail "the uninstall target removed another program's file too"
[ "$left" = "./share/applications/another-program.desktop" ] || fail "the uninstall target left behind: $left"
[ -z "$(find "$prefix" -name 'trundlepaths*')" ] || fail "the uninstall target left a trundlepaths folder behind"
echo "package check: cmake --install and uninstall: $(wc -l <"$work/installed.txt") files in place and gone again"

# One version everywhere.
version="$(dpkg-deb -f "$deb" Version)"
program_version="$("$program" --version)"
changelog_version="$(dpkg-parsechangelog -l packaging/changelog -S Version)"
metainfo_version="$(grep -o '<release version="[^"]*"' packaging/io.github.trundlepaths.metainfo.xml | head -n 1 | cut -d '"' -f 2)"
[ "$program_version" = "trundlepaths $version" ] || fail "the program says '$program_version', the package is $version"
[ "$changelog_version" = "$version" ] || fail "packaging/changelog's newest entry is $changelog_version, the package is $version"
[ "$metainfo_version" = "$version" ] || fail "the AppStream metadata's newest release is $metainfo_version, the package is $version"
grep -q "^\.TH .* \"trundlepaths $version\"" packaging/trundlepaths.6 ||
  fail "the manual page's title line does not name trundlepaths $version"

quiet_or_fail "lintian finds errors or warnings in $deb" lintian --fail-on error,warning "$deb"
echo "package check: lintian: no errors, no warnings"

# dpkg, on the real machine. Nothing the package holds may be there before,
# and after the purge exactly the folders that were there before remain.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\.||; s|/$||' | grep -v '^$' >"$work/paths.txt"
# Prints the package's folders that are there; fails on any of its files that is.
existing_folders() {
  local why="$1" path
  while read -r path; do
    if [ -d "$path" ]; then
      echo "$path"
    elif [ -e "$path" ]; then
      fail "$path $why"
    fi
  done <"$work/paths.txt"
}
existing_folders "is there already and would be overwritten; remove it first" >"$work/folders_before.txt"

installed=true
quiet_or_fail "dpkg could not install $deb" "${sudo[@]}" dpkg -i "$deb"
while read -r path; do
  [ -e "$path" ] || fail "$path is missing after dpkg -i"
done <"$work/paths.txt"
found="$(PATH="$user_path" command -v trundlepaths)" || fail "trundlepaths is not on the PATH after dpkg -i"
[ "$found" = /usr/games/trundlepaths ] || fail "the trundlepaths on the PATH is $found, not the package's /usr/games/trundlepaths"
installed_version="$(PATH="$user_path" trundlepaths --version)" || fail "the installed trundlepaths --version failed"
[ "$installed_version" = "trundlepaths $version" ] || fail "the installed program says '$installed_version'"
echo "package check: dpkg -i: $installed_version"

# The package has no configuration files, so dpkg -r takes all of it away
# and leaves the purge nothing to do.
quiet_or_fail "dpkg -r trundlepaths failed" "${sudo[@]}" dpkg -r trundlepaths
if known_to_dpkg; then
  quiet_or_fail "dpkg -P trundlepaths failed" "${sudo[@]}" dpkg -P trundlepaths
fi
installed=false
! known_to_dpkg || fail "dpkg still knows trundlepaths after the purge (status '$(package_status | tr -d ' ')')"
existing_folders "is still there after dpkg -P" >"$work/folders_after.txt"
diff -u "$work/folders_before.txt" "$work/folders_after.txt" >&2 ||
  fail "the folders after dpkg -P are not those before the install (- gone, + left behind)"
echo "package check: dpkg -r and -P: nothing of the package left"
