#pragma once

#include <vector>

#include "maze/maze_catalogue.h"
#include "play/game_state.h"
#include "services/services.h"

namespace tp {

// The program from its start to the player's leaving. It ends by throwing
// MachineStop (the player declined to play again, or the run was stopped
// from outside); the game's state lives in `game`.
// Every game offers `mazes`: the ten, or a player's own, 1 to 10 of them.
[[noreturn]] void run_program(GameState& game, Services& services,
                              const std::vector<MazeDescription>& mazes = maze_catalogue());

}  // namespace tp
