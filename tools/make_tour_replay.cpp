// Plays the multi-level game through all ten mazes without a wall hit on a
// headless machine and writes the keys it read as a replay:
//
//   make_tour_replay OUTPUT
//
// At the first step of every maze it finds the shortest way from the ball to
// the goal on the picture as it is, so the replay follows the game's own
// drawing. The answers: colour monitor yes, any key on the title, no
// instructions, level E, the multi-level game, and no to playing again.
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/replay_file.h"
#include "frontend/program.h"
#include "platform/headless/headless_platform.h"
#include "play/game_state.h"
#include "services/machine_stop.h"
#include "services/services.h"
#include "tests/support/maze_solver.h"

namespace tp {
namespace {

class TourPlayer : public KeyReadHook {
 public:
  TourPlayer(const GameState& game, const Screen& screen) : game_(game), screen_(screen) {}

  std::optional<KeyString> supply(std::uint64_t read, ReadKind kind) override {
    if (kind == ReadKind::wait) {
      if (answers_.empty()) throw std::runtime_error("the game asked for more answers than the tour has");
      KeyString key = answers_.front();
      answers_.pop_front();
      return key;
    }
    if (game_.play_mode == kMultiLevel && game_.level_number != planned_level_) plan_maze(read);
    const auto it = steering_.find(read);
    if (it == steering_.end()) return std::nullopt;
    return it->second;
  }

  void returned(std::uint64_t read, ReadKind, const KeyString& key) override {
    if (!key.empty()) entries_.push_back({read, key});
  }

  const std::vector<ReplayEntry>& entries() const { return entries_; }
  int mazes_played() const { return mazes_played_; }

 private:
  // The ball is on the screen at this poll; the solver must see the maze
  // beneath it, or it would take the light blue ball for the goal.
  void plan_maze(std::uint64_t read) {
    planned_level_ = game_.level_number;
    ++mazes_played_;
    Screen picture = screen_;
    picture.draw_circle(game_.ball_x, game_.ball_y, game_.ball_radius, 0);
    const auto solution = testing::solve_maze(picture, game_.ball_x, game_.ball_y);
    if (!solution) throw std::runtime_error("no way to the goal of maze " + std::to_string(planned_level_));
    steering_ = testing::solution_keys(*solution, read);
  }

  const GameState& game_;
  const Screen& screen_;
  std::deque<KeyString> answers_ = {"y", " ", "n", "E", "Z", "n"};
  int planned_level_ = 0;
  int mazes_played_ = 0;
  std::map<std::uint64_t, KeyString> steering_;
  std::vector<ReplayEntry> entries_;
};

int make_tour(const std::string& output) {
  HeadlessPlatform platform;
  Services services(platform);
  GameState game;
  TourPlayer player(game, services.screen);
  services.keyboard.add_hook(player);
  int status = -1;
  try {
    run_program(game, services);
  } catch (const MachineStop& stop) {
    status = stop.exit_status;
  }
  if (status != exit_status::kOk || player.mazes_played() != 10) {
    std::cerr << "make_tour_replay: the tour went wrong (exit status " << status << ", "
              << player.mazes_played() << " mazes)\n";
    return 1;
  }
  std::ofstream file(output, std::ios::binary);
  file << kReplayHeader << '\n'
       << "# The multi-level game at level E through all ten mazes, no wall hit: score " << game.score << ".\n"
       << "# Made by tools/make_tour_replay.\n";
  for (const ReplayEntry& entry : player.entries()) file << replay_line(entry);
  file.close();
  if (!file) {
    std::cerr << "make_tour_replay: cannot write " << output << '\n';
    return 1;
  }
  std::cout << output << ": " << player.entries().size() << " keys, " << services.keyboard.reads_made()
            << " reads, game time " << to_seconds(platform.now()) << " s\n";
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
