#!/usr/bin/env bash
# Makes the README's pictures with the headless program from the replays in
# tests/replays: the title screen, a maze in play, and a rating; and a maze
# of our own from mazes/.
set -euo pipefail
cd "$(dirname "$0")/.."
# The game alone, as scripts/play.sh builds it.
cmake --preset play >/dev/null
cmake --build build/play --target trundlepaths -j "$(nproc)" >/dev/null
game=build/play/trundlepaths
out=docs/screenshots
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The title: the colour question answered, the title screen waiting for a key.
sed -n '1p;/^0 /p' tests/replays/maze_h.replay >"$work/title.replay"
"$game" --headless --replay "$work/title.replay" --screenshot "$out/title.png" >/dev/null

# Maze H half-way: the run is stopped by its time limit (exit status 3).
status=0
"$game" --headless --replay tests/replays/maze_h.replay --max-time 33 --screenshot "$out/play.png" >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ]

# Maze A solved at level A: the rating and the play-again question.
"$game" --headless --replay tests/replays/maze_a.replay --screenshot "$out/rating.png" >/dev/null
# A maze of our own half-way along its shortest run, solved by the program.
"$game" --solve-maze mazes/spiral.maze --record "$work/spiral.replay" >/dev/null
status=0
"$game" --headless --maze mazes/spiral.maze --replay "$work/spiral.replay" --max-time 5 \
  --screenshot "$out/spiral.png" >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ]
echo "written: $out/title.png $out/play.png $out/rating.png $out/spiral.png"
