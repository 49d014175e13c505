#!/usr/bin/env bash
# A maze file opened as a file manager opens it, through the desktop's own
# associations, in an install of the game into PREFIX (cmake --install):
#   tests/e2e/package/maze_association_test.sh PREFIX BINDIR
# The shared-mime-info type is found by the name and by the first line alone,
# the desktop entry is the type's default, and `gio open` on an example maze
# starts the installed game in a window with that file. Run under xvfb-run.
set -euo pipefail
prefix="$1"
bindir="$2"
fail() {
  echo "maze association: $*" >&2
  exit 1
}
type=application/x-trundlepaths-maze
work="$(mktemp -d)"
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The desktop's caches, as a package's triggers make them, for a copy of
# what was installed: the install itself stays as the uninstall knows it.
cp -a "$prefix/share" "$work/share"
export XDG_DATA_DIRS="$work/share:/usr/share" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
update-mime-database "$work/share/mime"
update-desktop-database "$work/share/applications"
export PATH="$prefix/$bindir:$PATH" HOME="$work/home"
mkdir -p "$HOME"

maze="$work/share/games/trundlepaths/mazes/spiral.maze"
[ -f "$maze" ] || fail "no example maze at $maze"
type_of() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
[ "$(type_of "$maze")" = "$type" ] || fail "spiral.maze is '$(type_of "$maze")', not $type"
cp "$maze" "$work/a maze without its ending"
[ "$(type_of "$work/a maze without its ending")" = "$type" ] ||
  fail "a maze file known by its first line alone is '$(type_of "$work/a maze without its ending")'"
default="$(gio mime "$type" | sed -n 's/^Default application for .*: //p')"
[ "$default" = "trundlepaths.desktop" ] || fail "the default for $type is '$default', not trundlepaths.desktop"
echo "maze association: $type by name and by first line, opened by $default"

# Opened as a file manager opens it: the game's own process, with the file.
cp "$maze" "$work/Spiel Pfade ä.maze"
# The game's lines, its end by this check's kill among them, go to a log.
gio open "$work/Spiel Pfade ä.maze" 2>"$work/game.log"
for _ in $(seq 100); do
  game="$(pgrep -n -f "^trundlepaths $work/" || true)"
  [ -n "$game" ] && break
  sleep 0.1
done
[ -n "$game" ] || fail "gio open started no trundlepaths"
[ "$(readlink "/proc/$game/exe")" = "$prefix/$bindir/trundlepaths" ] ||
  fail "gio open started $(readlink "/proc/$game/exe"), not the installed game"
args="$(tr '\0' '\n' <"/proc/$game/cmdline" | tail -n +2)"
[ "$args" = "$work/Spiel Pfade ä.maze" ] || fail "the game was started with '$args'"
window="$(timeout 20 xdotool search --sync --onlyvisible --pid "$game" --name '^TRUNDLEPATHS' | head -n 1 || true)"
[ -n "$window" ] || fail "the game opened no window for the maze"
echo "maze association: gio open 'Spiel Pfade ä.maze' -> $prefix/$bindir/trundlepaths '$args', window $window"
