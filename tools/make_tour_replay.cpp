// Plays the multi-level game through all ten mazes without a wall hit on a
// headless machine and writes the keys it read as a replay:
//
//   make_tour_replay OUTPUT
//
// At the first step of every maze it finds the shortest way from the ball to
// the goal on the picture as it is, so the replay follows the game's own
// drawing. The answers: colour monitor yes, any key on the title, no
// instructions, level E, the multi-level game, and no to playing again.
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/steered_game.h"

namespace tp {
namespace {

int make_tour(const std::string& output) {
  const tools::SteeredGame tour = tools::play_steered({"y", " ", "n", "E", "Z", "n"}, tools::solve);
  if (tour.exit_status != exit_status::kOk || tour.reason != "the program ended" || tour.mazes_played != 10) {
    std::cerr << "make_tour_replay: the tour went wrong (" << tour.reason << ", exit status " << tour.exit_status
              << ", " << tour.mazes_played << " mazes)\n";
    return 1;
  }
  const std::string score_line =
      "The multi-level game at level E through all ten mazes, no wall hit: score " + std::to_string(tour.game.score) + ".";
  if (!tools::write_replay(output, {score_line, "Made by tools/make_tour_replay."}, tour.entries)) {
    std::cerr << "make_tour_replay: cannot write " << output << '\n';
    return 1;
  }
  std::cout << output << ": " << tour.entries.size() << " keys, " << tour.reads << " reads, game time "
            << to_seconds(tour.game_time) << " s\n";
  return 0;
}

}  // namespace
}  // namespace tp

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_tour_replay OUTPUT\n";
    return 2;
  }
  try {
    return tp::make_tour(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "make_tour_replay: " << error.what() << '\n';
    return 1;
  }
}
