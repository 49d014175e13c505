#pragma once

#include "play/game_state.h"
#include "services/services.h"

namespace tp {

// The program from its start to the player's leaving. It ends by throwing
// MachineStop (the player declined to play again, or the run was stopped
// from outside); the game's state lives in `game`.
[[noreturn]] void run_program(GameState& game, Services& services);

}  // namespace tp
