#include "frontend/program.h"

#include "frontend/menus.h"
#include "frontend/rating.h"
#include "frontend/start_up.h"
#include "frontend/title_screens.h"
#include "services/machine_stop.h"

namespace tp {

// The check, the colour question and the title screens run once; then game
// after game, each followed by its rating, until the player declines to play
// again, which ends the program inside the rating.
void run_program(GameState& game, Services& services, const std::vector<MazeDescription>& mazes) {
  set_up_display(game, services);
  show_title_and_instructions(game, services);
  for (;;) {
    start_new_game(game, services, mazes);
    show_rating(game, services);
  }
}

ProgramStop ProgramRun::run(const std::vector<MazeDescription>& mazes) {
  try {
    run_program(game_, services_, mazes);
  } catch (const MachineStop& stop) {
    return ProgramStop{stop.exit_status, stop.what()};
  }
}

}  // namespace tp
