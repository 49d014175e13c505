// Whole games played through the real window on a virtual X server, one of
// the table below each run: the window's picture at the play-again question
// is compared pixel for pixel with the picture that the headless machine
// gives for the same keys, the game is ended as a player ends it, and the
// game's recording must hold exactly the keys it read. A short game is typed
// from outside as a player types it, so its keys go through the real
// keyboard; mazes of our own are played from replays (one the program
// solves, the multi-level game over two steered on the headless machine) to
// the perfect rating. A broken maze is refused before any window opens.
//
//   sdl_game_e2e GAME PROGRAM XDOTOOL IMPORT MAZES_FOLDER
//
// Run under xvfb-run. On failure the pictures stay in the scratch folder
// named in the output.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/own_mazes.h"
#include "maze/maze_file.h"
#include "replay/replay_file.h"
#include "tests/support/check_log.h"
#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/steered_game.h"
#include "tests/support/text_files.h"
#include "tests/support/window_match.h"
#include "tests/support/x_window.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kGrabEvery = 250ms;
constexpr std::size_t kMismatchesShown = 8;

std::atomic<pid_t> game_pid{-1};

struct Paths {
  std::string program, xdotool, import, mazes;
  std::string scratch, replay, headless_picture, window_picture, recording, sound;
};

// The short game: colour monitor yes, any key on the title, no instructions,
// level A, maze A, and quit at once. A quit leaves the score at 0, so the
// rating plays band 1's tune (61 ticks, about 3.4 s) before the question.
// Each of these reads is a key wait, except the last: the play loop's first
// poll, which finds the q typed together with the maze letter. Level A's
// slow first step gives that q plenty of time to arrive.
struct TypedKey {
  const char* typed;  // as xdotool names the key
  KeyString key;      // as the game reads it
};
const std::vector<TypedKey> kShortGame = {{"y", "y"}, {"t", "t"}, {"n", "n"}, {"a", "a"}, {"a", "a"}, {"q", "q"}};
// The keys typed in one go at the end, with no pause between them.
constexpr std::size_t kTypedTogether = 2;
constexpr auto kPauseBetweenKeys = 150ms;

// How a game's keys reach the window, and how the player ends it at the
// question.
enum class Keys { typed, replayed };
enum class Ending { window_closed, answered_no };

struct Game;
using ReplayMaker = bool (*)(const Paths&, const Game&);

struct Game {
  const char* name;
  std::vector<std::string> mazes;  // files of the mazes folder, each given with --maze
  ReplayMaker make_replay;         // writes the keys of the game to paths.replay
  Keys keys;
  Ending ending;
  std::string headless_stop;  // what the headless summary says at the question
  std::chrono::seconds question_limit;
  std::chrono::seconds whole_limit;
};

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

std::vector<std::string> maze_paths(const Paths& paths, const Game& game) {
  std::vector<std::string> files;
  for (const std::string& maze : game.mazes) files.push_back(paths.mazes + "/" + maze);
  return files;
}

std::vector<std::string> with_mazes(std::vector<std::string> command, const Paths& paths, const Game& game) {
  for (const std::string& maze : maze_paths(paths, game)) {
    command.push_back("--maze");
    command.push_back(maze);
  }
  return command;
}

bool write_short_game(const Paths& paths, const Game&) {
  std::string text = std::string(kReplayHeader) + "\n";
  for (std::size_t read = 0; read < kShortGame.size(); ++read) {
    text += replay_line(ReplayEntry{read, kShortGame[read].key});
  }
  std::ofstream(paths.replay) << text;
  return true;
}

bool solve_one_maze(const Paths& paths, const Game& game) {
  const Finished solved =
      run_to_end({paths.program, "--solve-maze", maze_paths(paths, game).front(), "--record", paths.replay}, 20s);
  return check(solved.ok, "the program solves the maze into a replay: " + first_line(solved.output));
}

// The multi-level game, each maze run the shortest way, played on the
// headless machine by a steering player and kept as a replay.
bool steer_multi_level_game(const Paths& paths, const Game& game) {
  auto mazes = load_own_mazes(maze_paths(paths, game));
  if (!check(std::holds_alternative<std::vector<MazeDescription>>(mazes), "the mazes load")) return false;
  const auto& loaded = std::get<std::vector<MazeDescription>>(mazes);
  const SteeredGame played = play_steered({"y", " ", "n", "E", "Z"}, solve, loaded);
  if (!check(played.mazes_played == static_cast<int>(loaded.size()) && played.game.score == 100,
             "the steering player finishes every maze")) {
    return false;
  }
  std::string text = replay_header_text(maze_names(loaded));
  for (const GivenKey& given : played.entries) text += replay_line(ReplayEntry{given.read, given.key});
  std::ofstream(paths.replay) << text;
  return true;
}

const std::vector<Game>& games() {
  static const std::vector<Game> table = {
      {"short-game",
       {},
       write_short_game,
       Keys::typed,
       Ending::window_closed,
       "reads " + std::to_string(kShortGame.size()) + ";",
       20s,
       50s},
      // The runs at level E take under 10 s and under 30 s, the perfect
      // rating's tune a few seconds more.
      {"one-own-maze",
       {"spiral.maze"},
       solve_one_maze,
       Keys::replayed,
       Ending::answered_no,
       "stopped: waiting for a key",
       60s,
       100s},
      {"two-own-mazes",
       {"zigzag.maze", "spiral.maze"},
       steer_multi_level_game,
       Keys::replayed,
       Ending::answered_no,
       "stopped: waiting for a key",
       60s,
       100s},
  };
  return table;
}

bool type_keys(const std::string& xdotool, const std::string& window, std::size_t from, std::size_t to) {
  std::vector<std::string> command = {xdotool, "key", "--window", window, "--delay", "0"};
  for (std::size_t i = from; i < to; ++i) command.emplace_back(kShortGame[i].typed);
  return run_to_end(command, 10s).ok;
}

void type_short_game(const Paths& paths, const std::string& window) {
  bool typed = true;
  const std::size_t one_by_one = kShortGame.size() - kTypedTogether;
  for (std::size_t i = 0; i < one_by_one; ++i) {
    std::this_thread::sleep_for(kPauseBetweenKeys);
    typed = type_keys(paths.xdotool, window, i, i + 1) && typed;
  }
  std::this_thread::sleep_for(kPauseBetweenKeys);
  typed = type_keys(paths.xdotool, window, one_by_one, kShortGame.size()) && typed;
  check(typed, "xdotool typed the game's keys into the window");
}

// The picture the headless machine leaves at the play-again question.
std::optional<RgbPicture> headless_picture(const Paths& paths, const Game& game) {
  return picture_of_headless_run(
      with_mazes({paths.program, "--headless", "--replay", paths.replay, "--screenshot", paths.headless_picture}, paths,
                 game),
      paths.headless_picture, game.headless_stop, "the headless run plays the keys to the play-again question");
}

void play_in_window(const Paths& paths, const Game& played, const RgbPicture& expected) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", paths.sound.c_str(), 1);
  std::vector<std::string> command = {paths.program, "--no-settings", "--record", paths.recording};
  if (played.keys == Keys::replayed) command.insert(command.end(), {"--replay", paths.replay});
  ChildProcess game(with_mazes(command, paths, played), false);
  if (!check(game.started(), "the game starts in a window")) return;
  game_pid = game.pid();

  const Finished search =
      run_to_end({paths.xdotool, "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS$"}, 20s);
  const std::string window = first_line(search.output);
  if (!check(search.ok && !window.empty(), "a window titled TRUNDLEPATHS shows")) return;
  if (played.keys == Keys::typed) type_short_game(paths, window);

  const WaitedWindow waited =
      wait_for_window({paths.import, window, paths.window_picture, played.question_limit, kGrabEvery}, expected, game);
  const std::optional<WindowMatch>& match = waited.match;
  if (match && match->matches()) {
    std::cout << "the window (" << waited.width << " x " << waited.height << ") showed the question " << waited.seconds
              << " s after it opened or the last key\n";
  }
  const std::string what_differed =
      match ? match->summary(kMismatchesShown)
            : std::string(game.running() ? "no grab of the window could be read" : "the game ended early");
  check(match && match->matches(),
        std::string(played.name) +
            ": the window shows the headless picture at the play-again question: " + what_differed);

  if (played.ending == Ending::window_closed) {
    check(game.running() && ask_window_to_close(std::stoul(window)), "the window is asked to close");
  } else {
    // The replay is used up: the keyboard answers the question, and N ends it.
    check(run_to_end({paths.xdotool, "key", "--window", window, "n"}, 10s).ok, "xdotool answers the question with n");
  }
  const std::optional<int> status = game.wait_for_exit(10s);
  check(status == 0,
        std::string(played.ending == Ending::window_closed ? "closing the window" : "no to playing again") +
            " ends the game with status 0 (" +
            (status ? std::to_string(*status) : std::string("still running or killed")) + ")");
  game.kill_now();
  game_pid = -1;
}

// The recording is the replay, line for line (the mazes' line included),
// and after it the n that answered the question.
void compare_recording(const Paths& paths, const Game& game) {
  const std::string replay = read_text(paths.replay);
  const std::string recorded = read_text(paths.recording);
  std::vector<std::string> expected = lines_of(replay);
  const std::vector<std::string> got = lines_of(recorded);
  bool same = got.size() == expected.size() + (game.ending == Ending::answered_no ? 1 : 0);
  for (std::size_t i = 0; same && i < expected.size(); ++i) same = expected[i] == got[i];
  if (game.ending == Ending::answered_no) same = same && got.back().ends_with(" n");
  if (!check(same, std::string(game.name) + ": the game's recording holds exactly the keys it read, at their reads")) {
    std::cout << "keys:\n" << replay << "recorded:\n" << recorded << '\n';
  }
}

void refuse_broken_maze(const Paths& paths) {
  const std::string broken = paths.scratch + "/broken.maze";
  std::ofstream(broken) << "trundlepaths maze 1\nname BROKEN\nplot_point 90 155\n";
  ChildProcess game({paths.program, "--no-settings", "--maze", broken}, true);
  const std::optional<int> status = game.wait_for_exit(10s);
  check(status == 2, "a broken maze is refused with status 2");
  check(game.output() == "trundlepaths: " + broken +
                             " line 3: the first operation must be the goal square: fill_box X1 Y1 X2 Y2 1\n",
        "with the check's line, before any window: " + game.output());
}

int run_check(const std::string& name, const Paths& given) {
  const auto start = Clock::now();
  const Game* game = nullptr;
  for (const Game& g : games()) {
    if (name == g.name) game = &g;
  }
  std::string names;
  for (const Game& g : games()) names += std::string(" ") + g.name;
  if (!game && name != "broken-maze") {
    std::cerr << "sdl_game_e2e: no game '" << name << "'; there are" << names << " and broken-maze\n";
    return 2;
  }
  start_watchdog_for_game(game ? game->whole_limit : 30s, game_pid);
  Paths paths = given;
  paths.scratch = make_scratch_folder("sdl_game_e2e").string();
  if (!check(!paths.scratch.empty(), "a scratch folder is made")) return 1;
  paths.replay = paths.scratch + "/keys.replay";
  paths.headless_picture = paths.scratch + "/headless.png";
  paths.window_picture = paths.scratch + "/window.png";
  paths.recording = paths.scratch + "/recorded.replay";
  paths.sound = paths.scratch + "/sound.raw";

  if (!game) {
    refuse_broken_maze(paths);
  } else if (game->make_replay(paths, *game)) {
    if (const auto expected = headless_picture(paths, *game)) {
      play_in_window(paths, *game, *expected);
      compare_recording(paths, *game);
    }
  }

  std::cout << "took " << std::chrono::duration<double>(Clock::now() - start).count() << " s\n";
  return checks_ended(paths.scratch, "the pictures and key files are kept in " + paths.scratch);
}

}  // namespace
}  // namespace tp::e2e

int main(int argc, char** argv) {
  if (!tp::testing::called_as(argc, 6, "sdl_game_e2e GAME PROGRAM XDOTOOL IMPORT MAZES_FOLDER")) return 2;
  tp::e2e::Paths paths;
  paths.program = argv[2];
  paths.xdotool = argv[3];
  paths.import = argv[4];
  paths.mazes = argv[5];
  return tp::e2e::run_check(argv[1], paths);
}
