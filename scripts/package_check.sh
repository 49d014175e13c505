#!/usr/bin/env bash
# Checks what the game installs, on this machine:
#  - `cmake --install` into an empty prefix puts the package's files there,
#    the desktop entry and the AppStream metadata pass their validators, and
#    the uninstall target takes every one of them away again;
#  - the .deb passes lintian with no error and no warning, and it, the
#    program, the changelog, the metadata and the manual page agree on the
#    version;
#  - dpkg installs it into a root folder of the check's own, with a
#    database of its own that knows the machine's other packages (so the
#    package's dependencies and files are checked against theirs),
#    `trundlepaths --version` runs from there, and dpkg -r and -P leave
#    that root empty again.
# The machine's own packages are never touched: a trundlepaths installed on
# it stays exactly as it was, and two checks can run at once.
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

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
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
  appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/io.github.trundlepaths.metainfo.xml"
# With nothing to say, not even a note.
grep -q '^✔ Validation was successful\.$' "$work/output.txt" || { cat "$work/output.txt" >&2; fail "appstreamcli has notes"; }
[ ! -s <(desktop-file-validate "$prefix/share/applications/trundlepaths.desktop") ] || fail "desktop-file-validate has notes"
quiet_or_fail "the uninstall target failed" cmake --build "$build" --target uninstall
left="$(cd "$prefix" && find . ! -type d | sort)"
[ -n "$left" ] || fail "the uninstall target removed another program's file too"
[ "$left" = "./share/applications/another-program.desktop" ] || fail "the uninstall target left behind: $left"
[ -z "$(find "$prefix" -name 'trundlepaths*')" ] || fail "the uninstall target left a trundlepaths folder behind"
echo "package check: cmake --install and uninstall: $(wc -l <"$work/installed.txt") files in place and gone again"

# The hardening of a Debian package, and the stack clash and control flow
# protections bookworm's hardening=+all leaves out, in the program as packaged.
dpkg-deb -x "$deb" "$work/unpacked"
hardening-check "$work/unpacked/usr/games/trundlepaths" | tee "$work/hardening.txt" | sed 's/^/package check: /'
# The stack clash probes are only where a frame is larger than a page, and
# the game has no such frame: "unknown" then, with every part of the program
# built with the flag, as its debugging information records.
clash_unknown=' Stack clash protection: unknown, no -fstack-clash-protection instructions found'
if grep -vxF "$clash_unknown" "$work/hardening.txt" | grep -vE '^ .*: yes' | grep -q '^ '; then
  fail "hardening-check finds a protection missing"
fi
grep -q '^ Control flow integrity: yes' "$work/hardening.txt" || fail "hardening-check finds no control flow integrity"
readelf --debug-dump=info "$program" | grep 'DW_AT_producer.*GNU C++' >"$work/producers.txt" || true
[ -s "$work/producers.txt" ] || fail "the program's debugging information names no compile"
if grep -v -e '-fstack-clash-protection' "$work/producers.txt" | grep -q . ||
   grep -v -e '-fcf-protection=full' "$work/producers.txt" | grep -q .; then
  fail "a part of the program was built without -fstack-clash-protection or -fcf-protection"
fi
echo "package check: all $(wc -l <"$work/producers.txt") compiles of the program with -fstack-clash-protection -fcf-protection=full"

# No address that leads nowhere, in any file of the package or its fields.
if grep -rlI 'example\.org' "$work/unpacked" >"$work/addresses.txt" ||
   grep -la 'example\.org' "$work/unpacked/usr/games/trundlepaths" >>"$work/addresses.txt" ||
   dpkg-deb -f "$deb" | grep -q 'example\.org'; then
  fail "the package names example.org: $(cat "$work/addresses.txt")"
fi
zcat "$work/unpacked/usr/share/doc/trundlepaths/changelog.gz" | grep -q '^ -- [^<>]* <[^<>@ ]*@[^<>@ ]*>  ' ||
  fail "the changelog's signature names no one"

# `cmake --install` straight after scripts/play.sh, its uninstall, and a maze
# file opened through the desktop's associations in between.
quiet_or_fail "scripts/play.sh --version failed" scripts/play.sh --version
played="$work/played"
quiet_or_fail "cmake --install after scripts/play.sh failed" cmake --install build/play --prefix "$played"
if ! xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" tests/e2e/package/maze_association_test.sh "$played" bin |
  sed 's/^/package check: /'; then
  fail "a maze file does not open with the installed game"
fi
quiet_or_fail "the uninstall after scripts/play.sh failed" cmake --build build/play --target uninstall
left="$(cd "$played" && find . ! -type d | sort)"
[ -z "$left" ] || fail "the uninstall after scripts/play.sh left behind: $left"
echo "package check: cmake --install after scripts/play.sh, and its uninstall: $(wc -l <build/play/install_manifest.txt) files"

# One version everywhere.
version="$(dpkg-deb -f "$deb" Version)"
program_version="$("$program" --version)"
changelog_version="$(dpkg-parsechangelog -l "$build/packaging/changelog" -S Version)"
metainfo_version="$(grep -o '<release version="[^"]*"' packaging/io.github.trundlepaths.metainfo.xml | head -n 1 | cut -d '"' -f 2)"
[ "$program_version" = "trundlepaths $version" ] || fail "the program says '$program_version', the package is $version"
[ "$changelog_version" = "$version" ] || fail "packaging/changelog's newest entry is $changelog_version, the package is $version"
[ "$metainfo_version" = "$version" ] || fail "the AppStream metadata's newest release is $metainfo_version, the package is $version"
grep -q "^\.TH .* \"trundlepaths $version\"" packaging/trundlepaths.6 ||
  fail "the manual page's title line does not name trundlepaths $version"

quiet_or_fail "lintian finds errors or warnings in $deb" lintian --fail-on error,warning "$deb"
echo "package check: lintian: no errors, no warnings"

# dpkg, into a root of the check's own. Its database is a copy of the
# machine's status without any trundlepaths, and the machine's file lists,
# read through links, of every other package; no trigger is watched there,
# and dpkg's log goes to the check's folder.
root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
awk 'BEGIN { RS = ""; ORS = "\n\n" } $0 !~ /(^|\n)Package: trundlepaths\n/' /var/lib/dpkg/status >"$admin/status"
touch "$admin/available"
for list in /var/lib/dpkg/info/*.list; do
  case "$(basename "$list")" in
    trundlepaths.list | trundlepaths:*.list) ;;
    *) ln -s "$list" "$admin/info/" ;;
  esac
done
own_dpkg() {
  PATH="/usr/sbin:/sbin:$PATH" dpkg --root="$root" --log="$work/dpkg.log" --force-not-root "$@"
}
# The package's name in the root's database, three letters, empty when unknown.
package_status() {
  dpkg-query --admindir="$admin" -W -f='${db:Status-Abbrev}' trundlepaths 2>/dev/null | tr -d ' ' || true
}

dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' >"$work/paths.txt"
quiet_or_fail "dpkg could not install $deb into a root of its own" own_dpkg -i "$deb"
[ "$(package_status)" = ii ] || fail "dpkg -i left trundlepaths as '$(package_status)', not installed"
while read -r path; do
  [ -e "$root/$path" ] || fail "/$path is missing after dpkg -i"
done <"$work/paths.txt"
installed_version="$("$root/usr/games/trundlepaths" --version)" || fail "the installed trundlepaths --version failed"
[ "$installed_version" = "trundlepaths $version" ] || fail "the installed program says '$installed_version'"
echo "package check: dpkg -i: $installed_version"

# The package has no configuration files, so dpkg -r takes all of it away
# and leaves the purge nothing to do.
quiet_or_fail "dpkg -r trundlepaths failed" own_dpkg -r trundlepaths
case "$(package_status)" in
  "" | un) ;;
  *) quiet_or_fail "dpkg -P trundlepaths failed" own_dpkg -P trundlepaths ;;
esac
case "$(package_status)" in
  "" | un) ;;
  *) fail "dpkg still knows trundlepaths after the purge (status '$(package_status)')" ;;
esac
left="$(cd "$root" && find . -path ./var -prune -o ! -type d -print)"
[ -z "$left" ] || fail "dpkg -P left behind: $left"
[ ! -e "$admin/info/trundlepaths.list" ] || fail "dpkg -P left the package's file list behind"
echo "package check: dpkg -r and -P: nothing of the package left"
