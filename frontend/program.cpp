#include "frontend/program.h"

#include "frontend/answers.h"
#include "frontend/menus.h"
#include "frontend/rating.h"
#include "frontend/start_up.h"
#include "frontend/title_screens.h"
#include "services/machine_stop.h"

namespace tp {

// The check, the colour question and the title screens run once; then game
// after game, each followed by its rating, until the player declines to play
// again, which ends the program inside the rating.
void run_program(GameState& game, Services& services, const std::vector<MazeDescription>& mazes,
                 const GameWatcher& watcher) {
  set_up_display(game, services);
  show_title_and_instructions(game, services);
  for (;;) {
    GameEnd end;
    end.first_read = services.keyboard.reads_made();
    end.started = services.clock.now();
    start_new_game(game, services, mazes);
    if (watcher) {
      // The maze menu's answer is the last key a screen waited for: the play
      // loop reads its keys into the game's own fields.
      const char maze = first_character(game.answer_key);
      end.maze = game.play_mode == kMultiLevel ? kMultiLevelKey : static_cast<char>(maze >= 'a' ? maze - 'a' + 'A' : maze);
      end.level = level_letter(game.delay_count);
      end.score = game.score;
      end.band = rating_band(game.score);
      end.reads = services.keyboard.reads_made();
      end.ended = services.clock.now();
      watcher(end);
    }
    show_rating(game, services);
  }
}

ProgramStop ProgramRun::run(const std::vector<MazeDescription>& mazes) {
  try {
    run_program(game_, services_, mazes, watcher_);
  } catch (const MachineStop& stop) {
    return ProgramStop{stop.exit_status, stop.what()};
  }
}

}  // namespace tp
