// Plays the multi-level game over mazes of one's own on a headless machine,
// each maze by its shortest way at level E, and writes it as a replay that
// names the mazes:
//
//   make_maze_replay OUT MAZE...
//
// The game runs from start-up (colour monitor yes, any key on the title, no
// instructions) to the play-again question, where the replay ends.
#include <fstream>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/own_mazes.h"
#include "maze/maze_file.h"
#include "replay/replay_file.h"
#include "tools/steered_game.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_maze_replay OUT MAZE...\n";
    return 2;
  }
  const std::vector<std::string> paths(argv + 2, argv + argc);
  auto loaded = tp::load_own_mazes(paths);
  if (auto* refusal = std::get_if<std::string>(&loaded)) {
    std::cerr << "make_maze_replay: " << *refusal << '\n';
    return 2;
  }
  const auto& mazes = std::get<std::vector<tp::MazeDescription>>(loaded);
  try {
    const tp::tools::SteeredGame played = tp::tools::play_steered({"y", " ", "n", "E", "Z"}, tp::tools::solve, mazes);
    if (played.mazes_played != static_cast<int>(mazes.size()) || played.game.score != 100) {
      std::cerr << "make_maze_replay: the game went wrong (" << played.reason << ", score " << played.game.score << ")\n";
      return 1;
    }
    std::string text = tp::replay_header_text(tp::maze_names(mazes));
    text += "# the multi-level game at level E over " + std::to_string(mazes.size()) +
            " mazes of our own, each by its shortest way\n# Made by tools/make_maze_replay.\n";
    for (const tp::ReplayEntry& entry : tp::tools::replay_entries(played.entries)) text += tp::replay_line(entry);
    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    out.close();
    if (!out) {
      std::cerr << "make_maze_replay: cannot write " << argv[1] << '\n';
      return 1;
    }
    std::cout << argv[1] << ": " << played.entries.size() << " keys, " << played.reads << " reads\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "make_maze_replay: " << error.what() << '\n';
    return 1;
  }
}
