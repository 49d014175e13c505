// Plays the games that the end-to-end tests replay on a headless machine and
// writes each as a replay into FOLDER:
//
//   make_test_replays FOLDER
//
// maze_a.replay to maze_j.replay solve one maze each by its shortest way
// (maze A at level A, the others at level E); three more are other real play.
// Every game runs from start-up (colour monitor yes, any key on the title, no
// instructions) to the play-again question, where the replay ends.
#include <cctype>
#include <deque>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "maze/maze_catalogue.h"
#include "tools/steered_game.h"

namespace tp {
namespace {

const std::deque<KeyString> kToTheMenus = {"y", " ", "n"};

struct ReplayPlan {
  std::string file;
  // Said once the game is played: it may tell what the plan found.
  std::function<std::string()> comment;
  std::deque<KeyString> answers;
  tools::MazePlan plan;
  int final_score;
  int mazes;
  bool to_the_goal = false;
};

std::deque<KeyString> answers_then(std::initializer_list<KeyString> keys) {
  std::deque<KeyString> answers = kToTheMenus;
  answers.insert(answers.end(), keys);
  return answers;
}

bool play_and_write(const std::string& folder, ReplayPlan& replay) {
  const tools::SteeredGame played = tools::play_steered(replay.answers, replay.plan);
  if (played.exit_status != exit_status::kOk || played.reason != "waiting for a key" || played.answers_left ||
      played.game.score != replay.final_score || played.mazes_played != replay.mazes ||
      (replay.to_the_goal && played.game.goal_reached != 1)) {
    std::cerr << "make_test_replays: " << replay.file << " went wrong (" << played.reason << ", exit status "
              << played.exit_status << ", score " << played.game.score << ", " << played.mazes_played
              << " mazes)\n";
    return false;
  }
  const std::string path = folder + "/" + replay.file;
  if (!tools::write_replay(path, {replay.comment(), "Made by tools/make_test_replays."}, played.entries)) {
    std::cerr << "make_test_replays: cannot write " << path << '\n';
    return false;
  }
  std::cout << path << ": " << played.entries.size() << " keys, " << played.reads << " reads, game time "
            << to_seconds(played.game_time) << " s\n";
  return true;
}

bool solve_one_maze(const std::string& folder, char letter, char level) {
  int steps = 0;
  ReplayPlan replay{
      std::string("maze_") + static_cast<char>(std::tolower(letter)) + ".replay",
      [&] { return std::string("maze ") + letter + " at level " + level + ", solved in " + std::to_string(steps) + " steps"; },
      answers_then({KeyString(1, level), KeyString(1, letter)}),
      [&](const tools::MazeStart& start) {
        const MazeSolution way = tools::shortest_way(start);
        steps = static_cast<int>(way.moves.size());
        return solution_keys(way, start.first_read);
      },
      100,
      1,
      true};
  return play_and_write(folder, replay);
}

int make_replays(const std::string& folder) {
  for (const MazeDescription& maze : maze_catalogue()) {
    if (!solve_one_maze(folder, maze.letter, maze.letter == 'A' ? 'A' : 'E')) return 1;
  }

  const KeyString right = extended_key(scan::kRight);
  const KeyString down = extended_key(scan::kDown);
  std::vector<ReplayPlan> others = {
      {"quit_in_first_step.replay", [] { return "maze A at level E: one step to the right, then Q"; },
       answers_then({"E", "A"}),
       [&](const tools::MazeStart& start) {
         return tools::Steering{{start.first_read, right}, {start.first_read + 1, "q"}};
       },
       0, 1},
      {"wall_until_out.replay",
       [] { return "maze C at level E: down against the entry corridor's wall until the points run out"; },
       answers_then({"E", "C"}),
       [&](const tools::MazeStart& start) { return tools::Steering{{start.first_read, down}}; }, -1, 1},
      // The ball starts maze C running right and is never steered: it
      // presses against a wall until the points run out, and the game
      // starts over at maze A.
      {"multi_level_start_over.replay",
       [] { return "the multi-level game at level E: mazes A and B solved, out of points in maze C, Q in maze A"; },
       answers_then({"E", "Z"}),
       [](const tools::MazeStart& start) {
         switch (start.mazes_before) {
           case 0:
           case 1: return tools::solve(start);
           case 2: return tools::Steering{};
           default: return tools::Steering{{start.first_read, "q"}};
         }
       },
       0, 4},
  };
  for (ReplayPlan& replay : others) {
    if (!play_and_write(folder, replay)) return 1;
  }
  return 0;
}

}  // namespace
}  // namespace tp

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_test_replays FOLDER\n";
    return 2;
  }
  try {
    return tp::make_replays(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "make_test_replays: " << error.what() << '\n';
    return 1;
  }
}
