#pragma once

// A whole game on a headless machine, played by a steering player: it answers
// the screens' key waits from a list and, at the first read of every maze,
// plans the keys of that maze from the picture as it is. The keys it gave are
// kept, so the game can be written out as a replay (tools/steered_game.h).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/program.h"
#include "maze/maze_catalogue.h"
#include "maze/maze_search.h"
#include "platform/headless/headless_platform.h"
#include "play/game_state.h"
#include "services/machine_stop.h"
#include "services/services.h"

namespace tp::testing {

// Keys by read number, counted over the whole run.
using Steering = std::map<std::uint64_t, KeyString>;

// A key the player gave, at its read.
struct GivenKey {
  std::uint64_t read = 0;
  KeyString key;
};

// What the player sees at the play loop's first read of a maze: its key wait
// in a single maze, the poll of the first step in the multi-level game.
struct MazeStart {
  int mazes_before = 0;    // mazes this run has begun before this one
  int level_number = 0;    // 0 in a single maze
  std::uint64_t first_read = 0;
  const Screen& maze;      // the picture with the ball taken off it
  int ball_x = 0;
  int ball_y = 0;
};

using MazePlan = std::function<Steering(const MazeStart&)>;

// The shortest way from the ball to the goal without a wall hit.
inline MazeSolution shortest_way(const MazeStart& start) {
  const auto solution = solve_maze(start.maze, start.ball_x, start.ball_y);
  if (!solution) throw std::runtime_error("no way to the goal of maze " + std::to_string(start.level_number));
  return *solution;
}

inline Steering solve(const MazeStart& start) {
  return solution_keys(shortest_way(start), start.first_read);
}

class SteeringPlayer : public KeyReadHook {
 public:
  SteeringPlayer(const GameState& game, const Screen& screen, std::deque<KeyString> answers, MazePlan plan,
                 int maze_count = kMazeCount)
      : game_(game), screen_(screen), answers_(std::move(answers)), plan_(std::move(plan)), maze_count_(maze_count) {}

  std::optional<KeyString> supply(std::uint64_t read, ReadKind kind) override {
    notice_new_maze(read);
    if (const auto it = steering_.find(read); it != steering_.end()) return it->second;
    // A wait no answer is left for ends the run there.
    if (kind == ReadKind::wait && !answers_.empty()) {
      KeyString key = answers_.front();
      answers_.pop_front();
      return key;
    }
    return std::nullopt;
  }

  void returned(std::uint64_t read, ReadKind, const KeyString& key) override {
    if (!key.empty()) entries_.push_back({read, key});
  }

  const std::vector<GivenKey>& entries() const { return entries_; }
  int mazes_played() const { return mazes_played_; }
  bool answers_left() const { return !answers_.empty(); }

 private:
  // The menus empty `play_mode`; the maze menu sets it just before the first
  // maze. In the multi-level game a new `level_number` is a new maze (a
  // start-over from maze 1 to maze 1 would go unnoticed).
  void notice_new_maze(std::uint64_t read) {
    if (game_.play_mode.empty()) {
      in_maze_ = false;
      return;
    }
    if (in_maze_ && game_.level_number == planned_level_) return;
    // After the last maze the number runs on past it for the rating.
    if (game_.play_mode == kMultiLevel && game_.level_number > maze_count_) return;
    in_maze_ = true;
    planned_level_ = game_.level_number;
    // The ball is on the screen at this read; the plan must see the maze
    // beneath it, or it would take the light blue ball for the goal.
    Screen picture = screen_;
    picture.draw_circle(game_.ball_x, game_.ball_y, game_.ball_radius, 0);
    steering_ = plan_(MazeStart{mazes_played_, game_.level_number, read, picture, game_.ball_x, game_.ball_y});
    ++mazes_played_;
  }

  const GameState& game_;
  const Screen& screen_;
  std::deque<KeyString> answers_;
  MazePlan plan_;
  int maze_count_;
  bool in_maze_ = false;
  int planned_level_ = 0;
  int mazes_played_ = 0;
  Steering steering_;
  std::vector<GivenKey> entries_;
};

struct SteeredGame {
  int exit_status = -1;
  std::string reason;
  GameState game;  // as the run left it
  std::vector<GivenKey> entries;
  std::uint64_t reads = 0;
  TimePoint game_time{};
  int mazes_played = 0;
  bool answers_left = false;
};

inline SteeredGame play_steered(std::deque<KeyString> answers, MazePlan plan,
                                const std::vector<MazeDescription>& mazes = maze_catalogue()) {
  HeadlessPlatform platform;
  Services services(platform);
  GameState game;
  SteeringPlayer player(game, services.screen, std::move(answers), std::move(plan), static_cast<int>(mazes.size()));
  services.keyboard.add_hook(player);
  SteeredGame result;
  try {
    run_program(game, services, mazes);
  } catch (const MachineStop& stop) {
    result.exit_status = stop.exit_status;
    result.reason = stop.what();
  }
  result.game = game;
  result.entries = player.entries();
  result.reads = services.keyboard.reads_made();
  result.game_time = platform.now();
  result.mazes_played = player.mazes_played();
  result.answers_left = player.answers_left();
  return result;
}

}  // namespace tp::testing
