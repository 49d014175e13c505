#include "frontend/program.h"

#include "maze/show_maze.h"
#include "play/play_loop.h"

namespace tp {

// Until the menus exist: maze A as a single maze at level C.
void run_program(GameState& game, Services& s) {
  s.screen.enter_graphics_mode();
  s.screen.set_colours(1, 1);
  s.screen.clear_screen();
  show_maze(s.screen, 1);
  game.play_mode = kSingleMaze;
  game.delay_count = 50;
  play_loop(game, s);
  s.end_program();
}

}  // namespace tp
