#!/usr/bin/env bash
# The package check leaves a trundlepaths installed on the machine exactly as
# it was. Where none is installed, the .deb is installed system-wide for the
# time of the test and purged again however the test ends; a player's own
# install is used as it is and never removed. Installing needs root or sudo.
set -euo pipefail
cd "$(dirname "$0")/../../.."
scripts/setup.sh

fail() {
  echo "installed package test: $*" >&2
  exit 1
}

# shellcheck source=scripts/as_root.sh
. scripts/as_root.sh || fail "installing the package needs root or sudo"
# Another apt or dpkg at work on the machine is waited for, not failed on:
# apt-get takes dpkg's lock with a timeout, dpkg alone fails at once.
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=600)

known_to_dpkg() {
  local status
  status="$(dpkg-query -W -f='${db:Status-Abbrev}' trundlepaths 2>/dev/null || true)"
  [ -n "$status" ] && [ "${status:0:2}" != "un" ]
}
# What dpkg holds of the machine's trundlepaths: its status and version,
# its file list, and every file's mode, owner, time and checksum (the
# folders are shared with other packages, which may come and go meanwhile).
machine_state() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Version}\n' trundlepaths 2>/dev/null || echo "unknown to dpkg"
  local list
  for list in /var/lib/dpkg/info/trundlepaths.list /var/lib/dpkg/info/trundlepaths:*.list; do
    [ -f "$list" ] || continue
    echo "$list"
    while read -r path; do
      if [ -d "$path" ]; then
        echo "$path folder"
      elif [ -e "$path" ]; then
        stat -c '%n %F %a %U:%G %Y' "$path"
        sha256sum "$path"
      else
        echo "$path missing"
      fi
    done <"$list"
  done
}

work="$(mktemp -d)"
ours=false
cleanup() {
  if "$ours" && ! "${apt_get[@]}" purge trundlepaths >/dev/null 2>&1; then
    echo "installed package test: could not purge the trundlepaths package; remove it with: dpkg -P trundlepaths" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Installing changes the whole machine: two test runs on one machine take
# turns at it rather than undoing each other's install.
exec 9>"${TMPDIR:-/tmp}/trundlepaths-package-check.lock"
flock 9

if known_to_dpkg; then
  echo "installed package test: a trundlepaths is installed already; the check runs beside it"
else
  if ! deb="$(TP_WERROR=ON scripts/make_package.sh 2>"$work/make_package.log")"; then
    tail -n 40 "$work/make_package.log" >&2
    fail "scripts/make_package.sh could not make the package"
  fi
  ours=true
  if ! "${apt_get[@]}" install --no-install-recommends "$deb" >"$work/dpkg.log" 2>&1; then
    cat "$work/dpkg.log" >&2
    fail "apt-get could not install $deb on the machine"
  fi
fi
machine_state >"$work/before.txt"
grep -q '^/usr/games/trundlepaths ' "$work/before.txt" || fail "the machine's trundlepaths has no /usr/games/trundlepaths"

if ! scripts/package_check.sh >"$work/check.log" 2>&1; then
  cat "$work/check.log" >&2
  fail "the package check fails where a trundlepaths is installed"
fi
grep -q '^package check: dpkg -r and -P: nothing of the package left$' "$work/check.log" ||
  fail "the package check did not get to its dpkg part"
machine_state >"$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" >&2 ||
  fail "the package check changed the machine's trundlepaths (- before, + after)"

if "$ours"; then
  "${apt_get[@]}" purge trundlepaths >/dev/null 2>&1 || fail "apt-get purge trundlepaths failed"
  ours=false
  ! known_to_dpkg || fail "dpkg still knows trundlepaths after the purge"
fi
echo "installed package test: the package check passes beside an installed trundlepaths and leaves it as it was"
