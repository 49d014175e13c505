#!/usr/bin/env bash
# Builds the maintainers' tools and writes again the replays that the
# end-to-end tests play: tests/replays/maze_a.replay to maze_j.replay (each
# maze by its shortest way) and the other games kept beside them, and the
# page's multi-level game over two mazes of our own in tests/e2e/page. Run it
# when a maze's drawing, the menus or the pace change, then run the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build/tools
cmake --preset tools >/dev/null
cmake --build "$build" --target make_test_replays make_maze_replay -j "${TP_JOBS:-$(nproc)}"
mkdir -p tests/replays
"$build"/tools/make_test_replays tests/replays
"$build"/tools/make_maze_replay tests/e2e/page/zigzag_spiral_multi_level.replay mazes/zigzag.maze mazes/spiral.maze
