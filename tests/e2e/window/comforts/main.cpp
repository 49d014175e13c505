// The player's comforts on the real machine, in a window on a virtual X
// server with keys from xdotool:
//
//   sdl_comforts_e2e machine
//       the machine in this process: Alt+P stops the game's clock, dims the
//       picture and says so in the title, and keys typed then are not given;
//       a held key's repeats never queue behind it; the hotkeys; the icon,
//       the minimum size and the pointer hidden after a moment.
//   sdl_comforts_e2e game PROGRAM [UNFOCUSED_SECONDS]
//       a game under a window manager (openbox, started here): focus away
//       pauses and focus back goes on, a held cursor key, Alt+P; the
//       recording replays headless to the same picture.
//   sdl_comforts_e2e settings PROGRAM
//       hotkeys and a resize written to the settings file, the next run
//       starting with them, a screenshot file, --no-focus-pause.
//   sdl_comforts_e2e records PROGRAM
//       a new best told in the title and kept as a replay that verifies;
//       no record from a result no better, a watched replay or --no-records.
//
// Run under xvfb-run, with xdotool and ImageMagick's import on the path.

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "checks.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;

constexpr auto kWholeCheckLimit = 100s;

}  // namespace

std::string find_window(const std::string& title_pattern) {
  return output_of("timeout 20 xdotool search --sync --onlyvisible --name '" + title_pattern + "' | head -n 1");
}

std::string find_game_window(testing::ChildProcess& game) {
  std::string window = find_window("^TRUNDLEPATHS$");
  if (window.empty()) {
    game.kill_now();
    std::cout << "the game wrote: " << game.output() << '\n';
  }
  return window;
}

std::string window_title(const std::string& window) { return output_of("xdotool getwindowname " + window); }

}  // namespace tp::e2e

int main(int argc, char** argv) {
  using namespace tp::e2e;
  const std::string_view scenario = argc > 1 ? argv[1] : "";
  start_watchdog(kWholeCheckLimit);
  if (scenario == "machine" && argc == 2) {
    check_machine();
  } else if (scenario == "game" && (argc == 3 || argc == 4)) {
    check_game(argv[2], argc == 4 ? std::atof(argv[3]) : 3.0);
  } else if (scenario == "settings" && argc == 3) {
    check_settings(argv[2]);
  } else if (scenario == "records" && argc == 3) {
    check_records(argv[2]);
  } else if (scenario == "own_keys" && argc == 3) {
    check_own_keys(argv[2]);
  } else {
    std::cerr << "usage: sdl_comforts_e2e machine | game PROGRAM [UNFOCUSED_SECONDS] | settings PROGRAM | records PROGRAM | own_keys PROGRAM\n";
    return 2;
  }
  return failures == 0 ? 0 : 1;
}
