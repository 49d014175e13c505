#include "frontend/maze_picture.h"

#include "frontend/start_up.h"
#include "maze/show_maze.h"
#include "play/maze_sequence.h"
#include "play/play_loop.h"

namespace tp {

MazePicture maze_start_picture(const MazeExamination& examination, MazePictureOptions options) {
  Screen screen;
  screen.enter_graphics_mode();
  screen.set_colours(kColourMonitor.background_colour, kColourMonitor.palette_number);
  screen.clear_screen();
  GameState game;
  game.play_mode = kSingleMaze;
  // A refused file's name may be longer than the game's line for it.
  game.maze_names[0] = padded_maze_name(examination.file.maze.name.substr(0, kLongestMazeName));
  show_single_maze(game, screen, 'A', [&](Screen& on, int) { show_maze(on, examination.file.maze); });
  show_play_start(game, screen);
  return marked_picture(screen, examination, options);
}

}  // namespace tp
