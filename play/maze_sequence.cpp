#include "play/maze_sequence.h"

#include "maze/maze_catalogue.h"
#include "maze/show_maze.h"
#include "play/play_loop.h"
#include "play/play_panel.h"

namespace tp {
namespace {

constexpr int kStartingScore = 100;
constexpr int kFirstMaze = 1;

const std::string& maze_name(const GameState& game, int number) {
  return game.maze_names.at(static_cast<std::size_t>(number - 1));
}

}  // namespace

void draw_catalogue_maze(Screen& screen, int number) { show_maze(screen, number); }

void show_single_maze(const GameState& game, Screen& screen, char letter, const MazeDrawer& draw_maze) {
  const int number = letter - 'A' + 1;
  clear_play_rows(screen);
  draw_play_panel(screen);
  print_maze_header(screen, maze_name(game, number), false);
  draw_maze(screen, number);
}

void start_single_maze(GameState& game, Services& services, char letter, const MazeDrawer& draw_maze) {
  show_single_maze(game, services.screen, letter, draw_maze);
  // The play loop sets the score to 100 and waits for the first key; the
  // score it leaves is the game's.
  play_loop(game, services);
}

void start_multi_level_game(GameState& game, Services& services, const MazeDrawer& draw_maze, int maze_count) {
  clear_play_rows(services.screen);
  draw_play_panel(services.screen);
  game.score = kStartingScore;
  next_multi_level_maze(game, services, draw_maze, maze_count);
}

void next_multi_level_maze(GameState& game, Services& services, const MazeDrawer& draw_maze, int maze_count) {
  for (;;) {
    // A maze ended with no points left sends the player back to the first
    // maze with a fresh 100, however far the game had come.
    if (game.score <= 0) {
      game.level_number = kFirstMaze;
      game.score = kStartingScore;
    } else if (++game.level_number > maze_count) {
      return;
    }
    // Only the maze area goes: the panel, the score field, the mode label and
    // the corridor left of it stay as they are. A maze of one's own that drew
    // under the panel takes that with it too; the ten never do.
    clear_maze_area(services.screen);
    if (maze_drawn_beside_maze_area(services.screen)) clear_beside_maze_area(services.screen);
    print_maze_header(services.screen, maze_name(game, game.level_number), true);
    draw_maze(services.screen, game.level_number);
    if (play_loop(game, services) == PlayOutcome::quit) return;
  }
}

}  // namespace tp
