#pragma once

#include <functional>

#include "maze/maze_catalogue.h"
#include "play/game_state.h"
#include "services/services.h"

namespace tp {

// Puts maze `number` (1-10) on the screen. The game draws the catalogue's
// mazes; a test may hand in mazes of its own.
using MazeDrawer = std::function<void(Screen& screen, int number)>;
void draw_catalogue_maze(Screen& screen, int number);

// The screen a single maze begins with, before the play loop's ball and score.
void show_single_maze(const GameState& game, Screen& screen, char letter,
                      const MazeDrawer& draw_maze = draw_catalogue_maze);

// One chosen maze, letter 'A' to 'J'. The game is over when the play loop
// returns, whatever its outcome.
void start_single_maze(GameState& game, Services& services, char letter,
                       const MazeDrawer& draw_maze = draw_catalogue_maze);

// The ten mazes (or a player's own, `maze_count` of them) from the first to
// the last with the score carried from maze to maze. Expects `level_number`
// 0, as the menus' reset leaves it.
void start_multi_level_game(GameState& game, Services& services,
                            const MazeDrawer& draw_maze = draw_catalogue_maze, int maze_count = kMazeCount);

// The step between two mazes of the multi-level game: on to the next maze,
// back to maze 1 with 100 points when none are left, or the end after the
// last maze. Plays on until the game is over.
void next_multi_level_maze(GameState& game, Services& services,
                           const MazeDrawer& draw_maze = draw_catalogue_maze, int maze_count = kMazeCount);

}  // namespace tp
