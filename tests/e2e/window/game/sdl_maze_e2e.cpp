// Mazes of our own played in the real window on a virtual X server: one
// maze that the program solves into a replay, and the multi-level game over
// two, its replay made by a steering player on the headless machine. The
// window plays each replay from the menus to the perfect rating, and its
// picture at the play-again question is compared pixel for pixel with the
// headless picture of the same keys. Then xdotool answers the question as a
// player would, which ends the game, and the window's recording names the
// same mazes and holds the same keys. A broken maze is refused before any
// window opens.
//
//   sdl_maze_e2e PROGRAM XDOTOOL IMPORT MAZES_FOLDER
//
// Run under xvfb-run. On failure the pictures stay in the scratch folder
// named in the output.

#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/own_mazes.h"
#include "replay/replay_file.h"
#include "tests/support/window_match.h"
#include "tests/support/check_log.h"
#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/text_files.h"
#include "tests/support/x_window.h"
#include "tools/steered_game.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The runs at level E take under 10 s and under 30 s, the perfect rating's
// tune a few seconds more.
constexpr auto kQuestionLimit = 60s;
constexpr auto kGrabEvery = 250ms;
constexpr auto kWholeCheckLimit = 150s;
constexpr std::size_t kMismatchesShown = 8;

std::atomic<pid_t> game_pid{-1};

struct Paths {
  std::string program, xdotool, import, mazes;
  std::string scratch, headless_picture, window_picture, recording, sound, broken;
};

// One game to play: the mazes given with --maze and the replay of its keys.
struct MazeGame {
  std::string what;
  std::vector<std::string> mazes;
  std::string replay;
};

std::vector<std::string> with_mazes(std::vector<std::string> command, const MazeGame& game) {
  for (const std::string& maze : game.mazes) {
    command.push_back("--maze");
    command.push_back(maze);
  }
  return command;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

std::optional<RgbPicture> headless_picture(const Paths& paths, const MazeGame& game) {
  std::filesystem::remove(paths.headless_picture);
  return picture_of_headless_run(
      with_mazes({paths.program, "--headless", "--replay", game.replay, "--screenshot", paths.headless_picture}, game),
      paths.headless_picture, "stopped: waiting for a key",
      "the headless run plays the replay to the play-again question");
}

std::optional<WindowMatch> wait_for_picture(const Paths& paths, const std::string& window, const RgbPicture& expected,
                                            ChildProcess& game) {
  const WaitedWindow waited =
      wait_for_window({paths.import, window, paths.window_picture, kQuestionLimit, kGrabEvery}, expected, game);
  if (waited.match && waited.match->matches()) {
    std::cout << "the window showed the rating " << waited.seconds << " s after it opened\n";
  }
  return waited.match;
}

void play_in_window(const Paths& paths, const MazeGame& played, const RgbPicture& expected) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", paths.sound.c_str(), 1);
  std::filesystem::remove(paths.recording);
  ChildProcess game(
      with_mazes({paths.program, "--no-settings", "--replay", played.replay, "--record", paths.recording}, played),
      false);
  if (!check(game.started(), "the game starts in a window")) return;
  game_pid = game.pid();
  const Finished search =
      run_to_end({paths.xdotool, "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS$"}, 20s);
  const std::string window = first_line(search.output);
  if (!check(search.ok && !window.empty(), "a window titled TRUNDLEPATHS shows")) return;

  const std::optional<WindowMatch> match = wait_for_picture(paths, window, expected, game);
  check(match && match->matches(), played.what + ": the window shows the headless picture of the perfect rating: " +
                                       (match ? match->summary(kMismatchesShown) : std::string("no grab could be read")));
  // The replay is used up: the keyboard answers the question, and N ends it.
  check(run_to_end({paths.xdotool, "key", "--window", window, "n"}, 10s).ok, "xdotool answers the question with n");
  const std::optional<int> status = game.wait_for_exit(10s);
  check(status == 0, "no to playing again ends the game with status 0 (" +
                         (status ? std::to_string(*status) : std::string("still running or killed")) + ")");
  game.kill_now();
  game_pid = -1;
}

// The recording is the replay with the typed n after it.
void compare_recording(const Paths& paths, const MazeGame& game) {
  const std::string replay = read_text(game.replay);
  const std::string recorded = read_text(paths.recording);
  const std::vector<std::string> replay_lines = lines_of(replay);
  const std::vector<std::string> recorded_lines = lines_of(recorded);
  bool same = recorded_lines.size() == replay_lines.size() + 1;
  for (std::size_t i = 0; same && i < replay_lines.size(); ++i) same = replay_lines[i] == recorded_lines[i];
  same = same && recorded_lines.back().ends_with(" n");
  if (!check(same, game.what + ": the window's recording names the mazes and holds the replay's keys, then the n")) {
    std::cout << "replay:\n" << replay << "recorded:\n" << recorded << '\n';
  }
}

void refuse_broken_maze(const Paths& paths) {
  std::ofstream(paths.broken) << "trundlepaths maze 1\nname BROKEN\nplot_point 90 155\n";
  ChildProcess game({paths.program, "--no-settings", "--maze", paths.broken}, true);
  const std::optional<int> status = game.wait_for_exit(10s);
  check(status == 2, "a broken maze is refused with status 2");
  check(game.output() == "trundlepaths: " + paths.broken +
                             " line 3: the first operation must be the goal square: fill_box X1 Y1 X2 Y2 1\n",
        "with the check's line, before any window: " + game.output());
}

// The multi-level game over two mazes, each run the shortest way, played
// on the headless machine by a steering player and kept as a replay.
bool write_multi_level_replay(const MazeGame& game) {
  auto mazes = load_own_mazes(game.mazes);
  if (!check(std::holds_alternative<std::vector<MazeDescription>>(mazes), "the two mazes load")) return false;
  const auto& loaded = std::get<std::vector<MazeDescription>>(mazes);
  const tools::SteeredGame played = tools::play_steered({"y", " ", "n", "E", "Z"}, tools::solve, loaded);
  if (!check(played.mazes_played == 2 && played.game.score == 100, "the steering player finishes both mazes")) {
    return false;
  }
  std::string text = replay_header_text(maze_names_for_replay(loaded));
  for (const ReplayEntry& entry : played.entries) text += replay_line(entry);
  std::ofstream(game.replay) << text;
  return true;
}

void check_game(const Paths& paths, const MazeGame& game) {
  if (const auto expected = headless_picture(paths, game)) {
    play_in_window(paths, game, *expected);
    compare_recording(paths, game);
  }
}

int run_check(const Paths& given) {
  start_watchdog_for_game(kWholeCheckLimit, game_pid);
  Paths paths = given;
  paths.scratch = make_scratch_folder("sdl_maze_e2e").string();
  if (!check(!paths.scratch.empty(), "a scratch folder is made")) return 1;
  paths.headless_picture = paths.scratch + "/headless.png";
  paths.window_picture = paths.scratch + "/window.png";
  paths.recording = paths.scratch + "/recorded.replay";
  paths.sound = paths.scratch + "/sound.raw";
  paths.broken = paths.scratch + "/broken.maze";

  const std::string spiral = paths.mazes + "/spiral.maze";
  const std::string zigzag = paths.mazes + "/zigzag.maze";
  const MazeGame one{"one maze", {spiral}, paths.scratch + "/solved.replay"};
  const Finished solved = run_to_end({paths.program, "--solve-maze", spiral, "--record", one.replay}, 20s);
  if (check(solved.ok, "the program solves the maze into a replay: " + first_line(solved.output))) check_game(paths, one);
  const MazeGame two{"the multi-level game over two", {zigzag, spiral}, paths.scratch + "/multi_level.replay"};
  if (write_multi_level_replay(two)) check_game(paths, two);
  refuse_broken_maze(paths);

  if (failures == 0) {
    std::filesystem::remove_all(paths.scratch);
  } else {
    std::cout << "the pictures and files are kept in " << paths.scratch << '\n';
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tp::e2e

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: sdl_maze_e2e PROGRAM XDOTOOL IMPORT MAZES_FOLDER\n";
    return 2;
  }
  tp::e2e::Paths paths;
  paths.program = argv[1];
  paths.xdotool = argv[2];
  paths.import = argv[3];
  paths.mazes = argv[4];
  return tp::e2e::run_check(paths);
}
