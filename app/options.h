#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sdl/present_way.h"
#include "platform/ways/palettes.h"

namespace tp {

// What the command line asks of the platform. The game itself never sees any
// of it: it only ever meets the keyboard, the screen and the speaker.
struct Options {
  bool help = false;
  bool version = false;

  // The window. The command line only ever turns these on, so a false one
  // was not given and the remembered setting holds for the run.
  bool fullscreen = false;
  bool integer_scale = false;
  std::optional<int> volume;  // 0 to 100; the remembered level when not given
  bool mute = false;
  bool no_focus_pause = false;  // play on while the window has no focus
  bool no_settings = false;     // neither read nor write the settings file
  // Act as a machine whose only display is monochrome.
  bool monochrome = false;
  PresentWay present = PresentWay::automatic;
  // The share of real time the game runs at in play, 25 to 100.
  std::optional<int> pace;
  // The colours of the graphics screen, in the window and in the screenshot.
  std::optional<Palette> palette;

  // Mazes of one's own, 1 to 10, played in place of the ten.
  std::vector<std::string> maze_paths;
  // The maze commands, which play no game: check files, write one of the
  // ten out, or write a replay that solves a maze file.
  std::vector<std::string> check_maze_paths;
  // With one file to check: the picture of its maze, refused or not.
  std::optional<std::string> maze_picture_path;
  std::optional<char> write_maze_letter;
  std::optional<std::string> solve_maze_path;

  std::optional<std::string> record_path;
  std::optional<std::string> replay_path;

  // --verify RUN...: run each replay headless and tell whether its claim
  // holds; --json for one JSON object a line. Plays no game.
  bool verify = false;
  std::vector<std::string> verify_paths;
  bool json = false;
  // The player's records: --records prints them; --no-records keeps none
  // for the run.
  bool records = false;
  bool no_records = false;

  // The run without a window, on a virtual clock.
  bool headless = false;
  std::optional<std::string> screenshot_path;
  std::optional<std::string> wav_path;
  double max_time_seconds = 3600.0;
};

// Why a command line was refused: one line for the user, naming what is wrong.
struct OptionError {
  std::string message;
};

// Reads the arguments after the program's name. A pure function: it opens no
// file and prints nothing.
std::variant<Options, OptionError> parse_options(std::span<const std::string_view> args);

std::string usage_text();
std::string version_text();
// The hint printed under an option error.
std::string usage_hint();

}  // namespace tp
