// The player's own keys in the window, under a virtual X server with keys
// from xdotool: a settings file gives the directions, Q, Y and N other keys,
// a game is played with them alone, and its recording holds the game's own
// keys they stand for. A key given to two actions is told in one line.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "checks.h"
#include "replay/replay_file.h"
#include "platform/ways/palettes.h"
#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/text_files.h"

namespace tp::e2e {

using namespace tp::testing;
using namespace std::chrono_literals;

namespace {

constexpr auto kBetweenKeys = 200ms;

void pause_for(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

}  // namespace

void check_own_keys(const std::string& program) {
  const std::string scratch = make_scratch_folder("sdl_comforts_own_keys").string();
  if (!check(!scratch.empty(), "a scratch folder is made")) return;
  setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::filesystem::create_directories(scratch + "/config/trundlepaths");
  const std::string settings = scratch + "/config/trundlepaths/trundlepaths.conf";
  std::ofstream(settings) << "key_up = w\nkey_right = d l\nkey_quit = esc\nkey_yes = j\nkey_no = x\n"
                             "key_down = w   # w is key_up's\n";
  const std::string recording = scratch + "/recorded.txt";
  ChildProcess game({program, "--record", recording}, true);
  const std::string window = find_game_window(game);
  if (!check(!window.empty(), "the game's window shows")) return;

  // j for yes, a key on the title, x for no, level A and maze A as
  // themselves (a is no key of the player's), then l and w steer, Esc
  // quits, and x at the play-again question leaves.
  for (const char* key : {"j", "t"}) {
    pause_for(kBetweenKeys);
    run_to_end({"xdotool", "key", "--window", window, key}, 10s);
  }
  // At the instructions question, on the graphics screen, Alt+C shows it in
  // the high-contrast palette and the title says so.
  pause_for(kBetweenKeys);
  run_to_end({"xdotool", "key", "--window", window, "alt+c"}, 10s);
  pause_for(500ms);
  const std::string title = window_title(window);
  check(title == "TRUNDLEPATHS - palette contrast", "Alt+C names the palette in the title: \"" + title + "\"");
  const std::string grab = scratch + "/contrast.png";
  std::optional<RgbPicture> shown;
  if (run_to_end({"import", "-window", window, "png:" + grab}, 10s).ok) shown = read_rgb_png(grab);
  if (check(shown.has_value(), "the window is grabbed")) {
    const auto palette = colours_of(Palette::contrast);
    bool only_its_colours = true;
    for (int y = 0; y < shown->height; ++y) {
      for (int x = 0; x < shown->width; ++x) {
        only_its_colours = only_its_colours && std::find(palette->begin(), palette->end(), shown->at(x, y)) != palette->end();
      }
    }
    check(only_its_colours, "the window shows the question in the contrast palette's colours alone");
  }
  for (const char* key : {"x", "a", "a", "l", "w", "Escape"}) {
    pause_for(kBetweenKeys);
    run_to_end({"xdotool", "key", "--window", window, key}, 10s);
  }
  // Band 1's tune after a quit takes 3.4 s.
  pause_for(5s);
  run_to_end({"xdotool", "key", "--window", window, "x"}, 10s);
  const std::optional<int> status = game.wait_for_exit(10s);
  check(status == 0, "x at the play-again question ends the game");
  game.kill_now();

  const auto parsed = parse_replay(read_text(recording));
  const auto* entries = std::get_if<std::vector<ReplayEntry>>(&parsed);
  if (check(entries != nullptr, "the recording reads back")) {
    std::vector<std::string> names;
    for (const ReplayEntry& entry : *entries) names.push_back(key_name(entry.key));
    const std::vector<std::string> expected = {"y", "t", "n", "a", "a", "right", "up", "q", "n"};
    std::string got;
    for (const std::string& name : names) got += name + " ";
    check(names == expected, "the recording holds the game's own keys the player's stand for: " + got);
  }
  check(read_text(settings).find("\npalette = contrast\n") != std::string::npos, "the palette is remembered: " + read_text(settings));
  const std::string said = game.output();
  // The file's name is cut short in the line when it is long.
  const std::string line = "trundlepaths.conf' line 6: 'key_down': 'w' is key_up's already\n";
  const std::size_t first = said.find(line);
  check(first != std::string::npos && said.find(line, first + 1) == std::string::npos,
        "the key given to two actions is told once: " + said);
  if (failures == 0) std::filesystem::remove_all(scratch);
  else std::cout << "the files are kept in " << scratch << '\n';
}

}  // namespace tp::e2e
