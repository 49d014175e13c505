#pragma once

#include <string_view>
#include <vector>

#include "services/key_string.h"

#include "maze/maze_description.h"
#include "play/game_state.h"
#include "play/maze_sequence.h"
#include "services/services.h"

namespace tp {

// The maze menu's key for the multi-level game.
constexpr char kMultiLevelKey = 'Z';

// The level of play's letter on the level menu (A to E) for the delay count
// it sets, and its name there ("ROAMER").
char level_letter(int delay_count);
std::string_view level_name(char letter);

// The start of every game: the play rows blanked, the whole game state reset,
// the maze names filled, then the level-of-play menu and the maze menu. Plays
// the chosen maze or the multi-level game and returns when the game is over.
void start_new_game(GameState& game, Services& services, const MazeDrawer& draw_maze = draw_catalogue_maze);

// The same with a player's own mazes, 1 to 10, in place of the ten: the maze
// menu offers them under A, B, ... in their order, and Z plays them all in
// that order as the multi-level game.
void start_new_game(GameState& game, Services& services, const std::vector<MazeDescription>& mazes);

// The keys of a game from start-up to the play loop's key wait in its
// first maze: the colour monitor yes, any key on the title, no
// instructions, the fastest level and maze A, one read each from read 0.
const std::vector<KeyString>& keys_to_first_maze();

}  // namespace tp
