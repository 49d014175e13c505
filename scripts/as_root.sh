# shellcheck shell=bash disable=SC2034  # as_root is the sourcing script's
# Sourced by the scripts that change the machine (installing packages): sets
# as_root to the words that run a command as root, nothing when we are root
# already, sudo where it is at hand; returns 1 where neither is.
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  return 1
fi
