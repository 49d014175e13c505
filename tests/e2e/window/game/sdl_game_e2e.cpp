// One short game played through the real window on a virtual X server, the
// keys typed from outside as a player types them, and the window's picture at
// the play-again question compared pixel for pixel with the picture that the
// headless machine gives for the same keys. The game's recording of the keys
// it read must equal those keys: they went through the real keyboard.
//
//   sdl_game_e2e PROGRAM XDOTOOL IMPORT
//
// Run under xvfb-run. On failure the pictures stay in the scratch folder
// named in the output.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "replay/replay_file.h"
#include "tests/support/check_log.h"
#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/text_files.h"
#include "tests/support/x_window.h"
#include "tests/support/window_match.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The short game: colour monitor yes, any key on the title, no instructions,
// level A, maze A, and quit at once. A quit leaves the score at 0, so the
// rating plays band 1's tune (61 ticks, about 3.4 s) before the question.
// Each of these reads is a key wait, except the last: the play loop's first
// poll, which finds the q typed together with the maze letter. Level A's
// slow first step gives that q plenty of time to arrive.
struct GameKey {
  const char* typed;  // as xdotool names the key
  KeyString key;      // as the game reads it
};
const std::vector<GameKey> kGame = {{"y", "y"}, {"t", "t"}, {"n", "n"}, {"a", "a"}, {"a", "a"}, {"q", "q"}};
// The keys typed in one go at the end, with no pause between them.
constexpr std::size_t kTypedTogether = 2;
constexpr auto kPauseBetweenKeys = 150ms;
// Band 1's tune takes 3.4 s; the question must show well within this.
constexpr auto kQuestionLimit = 20s;
constexpr auto kGrabEvery = 250ms;
constexpr auto kWholeCheckLimit = 50s;
constexpr std::size_t kMismatchesShown = 8;

std::atomic<pid_t> game_pid{-1};

std::string replay_of_game() {
  std::string text = std::string(kReplayHeader) + "\n";
  for (std::size_t read = 0; read < kGame.size(); ++read) text += replay_line(ReplayEntry{read, kGame[read].key});
  return text;
}

std::optional<std::vector<ReplayEntry>> entries_of(const std::string& text) {
  auto parsed = parse_replay(text);
  if (auto* entries = std::get_if<std::vector<ReplayEntry>>(&parsed)) return *entries;
  return std::nullopt;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

bool type_keys(const std::string& xdotool, const std::string& window, std::size_t from, std::size_t to) {
  std::vector<std::string> command = {xdotool, "key", "--window", window, "--delay", "0"};
  for (std::size_t i = from; i < to; ++i) command.emplace_back(kGame[i].typed);
  return run_to_end(command, 10s).ok;
}

struct Paths {
  std::string program, xdotool, import;
  std::string scratch, replay, headless_picture, window_picture, recording, sound;
};

// The picture the headless machine leaves at the play-again question.
std::optional<RgbPicture> headless_picture(const Paths& paths) {
  return picture_of_headless_run(
      {paths.program, "--headless", "--replay", paths.replay, "--screenshot", paths.headless_picture},
      paths.headless_picture, "reads " + std::to_string(kGame.size()) + ";",
      "the headless run stops at the key wait after its " + std::to_string(kGame.size()) + " keys");
}

// Grabs the window until it shows the headless picture or the time is up;
// the last comparison tells what differed. Nothing if no grab could be read.
std::optional<WindowMatch> wait_for_picture(const Paths& paths, const std::string& window, const RgbPicture& expected,
                                            ChildProcess& game) {
  const WaitedWindow waited =
      wait_for_window({paths.import, window, paths.window_picture, kQuestionLimit, kGrabEvery}, expected, game);
  if (waited.match && waited.match->matches()) {
    std::cout << "the window (" << waited.width << " x " << waited.height << ") showed the question "
              << waited.seconds << " s after the last key\n";
  }
  return waited.match;
}

void play_in_window(const Paths& paths, const RgbPicture& expected) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", paths.sound.c_str(), 1);
  ChildProcess game({paths.program, "--no-settings", "--record", paths.recording}, false);
  if (!check(game.started(), "the game starts in a window")) return;
  game_pid = game.pid();

  const Finished search =
      run_to_end({paths.xdotool, "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS$"}, 20s);
  const std::string window = first_line(search.output);
  if (!check(search.ok && !window.empty(), "a window titled TRUNDLEPATHS shows")) return;

  bool typed = true;
  const std::size_t one_by_one = kGame.size() - kTypedTogether;
  for (std::size_t i = 0; i < one_by_one; ++i) {
    std::this_thread::sleep_for(kPauseBetweenKeys);
    typed = type_keys(paths.xdotool, window, i, i + 1) && typed;
  }
  std::this_thread::sleep_for(kPauseBetweenKeys);
  typed = type_keys(paths.xdotool, window, one_by_one, kGame.size()) && typed;
  check(typed, "xdotool typed the game's keys into the window");

  const std::optional<WindowMatch> match = wait_for_picture(paths, window, expected, game);
  const std::string what_differed =
      match ? match->summary(kMismatchesShown)
            : std::string(game.running() ? "no grab of the window could be read" : "the game ended early");
  check(match && match->matches(),
        "the window shows the headless picture at the play-again question: " + what_differed);

  check(game.running() && ask_window_to_close(std::stoul(window)), "the window is asked to close");
  const std::optional<int> status = game.wait_for_exit(10s);
  check(status == 0, "closing the window ends the game with status 0 (" +
                         (status ? std::to_string(*status) : std::string("still running or killed")) + ")");
  game.kill_now();
  game_pid = -1;
}

void compare_recording(const Paths& paths) {
  const std::string written = read_text(paths.replay);
  const std::string recorded = read_text(paths.recording);
  const auto expected = entries_of(written);
  const auto got = entries_of(recorded);
  if (!check(got.has_value() && got == expected, "the game's recording holds exactly the keys typed, at their reads")) {
    std::cout << "typed:\n" << written << "recorded:\n" << recorded << '\n';
  }
}

int run_check(const Paths& given) {
  const auto start = Clock::now();
  start_watchdog_for_game(kWholeCheckLimit, game_pid);
  Paths paths = given;
  paths.scratch = make_scratch_folder("sdl_game_e2e").string();
  if (!check(!paths.scratch.empty(), "a scratch folder is made")) return 1;
  paths.replay = paths.scratch + "/keys.txt";
  paths.headless_picture = paths.scratch + "/headless.png";
  paths.window_picture = paths.scratch + "/window.png";
  paths.recording = paths.scratch + "/recorded.txt";
  paths.sound = paths.scratch + "/sound.raw";

  std::ofstream(paths.replay) << replay_of_game();
  if (const auto expected = headless_picture(paths)) {
    play_in_window(paths, *expected);
    compare_recording(paths);
  }

  std::cout << "took " << std::chrono::duration<double>(Clock::now() - start).count() << " s\n";
  return checks_ended(paths.scratch, "the pictures and key files are kept in " + paths.scratch);
}

}  // namespace
}  // namespace tp::e2e

int main(int argc, char** argv) {
  if (!tp::testing::called_as(argc, 4, "sdl_game_e2e PROGRAM XDOTOOL IMPORT")) return 2;
  tp::e2e::Paths paths;
  paths.program = argv[1];
  paths.xdotool = argv[2];
  paths.import = argv[3];
  return tp::e2e::run_check(paths);
}
