// The window shows the picture exactly, however it changes: on a virtual X
// server the screen is driven through the real window while the picture
// changes in all the ways the game changes it (text, a mode change, a maze
// drawn, the ball's steps and the score, a new palette) and while the window
// is resized and switched to fullscreen and back; after each change a grab of
// the window is compared pixel for pixel with the picture.
//
//   sdl_present_e2e XDOTOOL IMPORT
//
// Run under xvfb-run with $TRUNDLEPATHS_PRESENT naming the way to check.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "maze/show_maze.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/support/check_log.h"
#include "tests/support/child_process.h"
#include "tests/support/text_files.h"
#include "tests/support/png_file.h"
#include "tests/support/window_match.h"
#include "services/services.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;

constexpr auto kWholeCheckLimit = 100s;
constexpr std::size_t kMismatchesShown = 6;
// Time for the window to show a change, and for X to carry out a request.
constexpr auto kSettle = 150ms;

RgbPicture as_rgb(const PictureView& view) {
  RgbPicture picture{view.width, view.height, {}};
  picture.rgb.reserve(view.pixels.size() * 3);
  for (const std::uint8_t number : view.pixels) {
    const Rgb colour = number < view.palette.size() ? view.palette[number] : Rgb{0, 0, 0};
    picture.rgb.insert(picture.rgb.end(), {colour.r, colour.g, colour.b});
  }
  return picture;
}

struct Tools {
  std::string xdotool, import, scratch, window;
};

class PresentCheck {
 public:
  PresentCheck(Tools tools, Services& machine) : tools_(std::move(tools)), machine_(machine) {}

  // Lets the window present, then compares its grab with the picture.
  void shows(const std::string& after) {
    machine_.clock.sleep_until(machine_.clock.now() + kSettle);
    const std::string grab = tools_.scratch + "/window.png";
    std::filesystem::remove(grab);
    std::optional<RgbPicture> window;
    if (run_to_end({tools_.import, "-window", tools_.window, "png:" + grab}, 10s).ok) window = read_rgb_png(grab);
    if (!window) {
      check(false, "the window shows the picture after " + after + ": no grab could be read");
      return;
    }
    const WindowMatch match = match_window(as_rgb(machine_.screen.picture()), *window);
    check(match.matches(), "the window (" + std::to_string(window->width) + " x " + std::to_string(window->height) +
                               ") shows the picture after " + after + ": " + match.summary(kMismatchesShown));
  }

  void xdotool(const std::vector<std::string>& arguments, const std::string& what) {
    std::vector<std::string> command = {tools_.xdotool};
    command.insert(command.end(), arguments.begin(), arguments.end());
    check(run_to_end(command, 10s).ok, what);
    // The events it causes are taken in the platform's waits.
    machine_.clock.sleep_until(machine_.clock.now() + kSettle);
  }

  // The ball rolling right along maze H's start corridor, the score printed
  // at every step as the play loop does.
  void ball_steps(int from_x, int steps, const std::string& where) {
    Screen& screen = machine_.screen;
    for (int step = 0; step < steps; ++step) {
      const int x = from_x + step;
      screen.draw_circle(x - 1, 157, 1, 0);
      screen.set_text_cursor(7, 31);
      screen.print_number(100 - step, true);
      screen.draw_circle(x, 157, 1, 1);
      machine_.clock.sleep_until(machine_.clock.now() + 22ms);
      if (step % 5 == 4) shows("ball step " + std::to_string(step + 1) + " " + where);
    }
  }

 private:
  Tools tools_;
  Services& machine_;
};

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

int run_check(Tools tools) {
  start_watchdog(kWholeCheckLimit);
  tools.scratch = make_scratch_folder("sdl_present_e2e", std::filesystem::temp_directory_path()).string();
  if (!check(!tools.scratch.empty(), "a scratch folder is made")) return 1;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    SdlPlatform::Options options;
    options.settings.mute = true;
    // The picture is checked undimmed, whatever the focus does.
    options.settings.focus_pause = false;
    SdlPlatform platform(options);
    Services machine(platform);
    Screen& screen = machine.screen;
    const char* asked = std::getenv(kPresentWayVariable);
    const std::string way = platform.present_way() == PresentWay::surface ? "surface" : "renderer";
    std::cout << "presenting through the " << way << '\n';
    if (asked) check(way == asked, std::string("the way asked for is taken: ") + asked);

    machine.clock.sleep_until(machine.clock.now() + kSettle);
    const Finished search = run_to_end({tools.xdotool, "search", "--sync", "--name", "^TRUNDLEPATHS$"}, 20s);
    tools.window = first_line(search.output);
    if (!check(search.ok && !tools.window.empty(), "a window titled TRUNDLEPATHS is open")) return 1;
    PresentCheck window(tools, machine);

    screen.set_text_cursor(3, 5);
    screen.print_text("THE TEXT SCREEN, EIGHTY COLUMNS WIDE", true);
    window.shows("text on the text screen");

    screen.enter_graphics_mode();
    screen.set_colours(1, 1);
    screen.clear_screen();
    window.shows("the change to the graphics screen");
    show_maze(screen, 8);
    window.shows("maze H drawn");
    window.ball_steps(43, 10, "in the window");
    screen.set_text_cursor(3, 1);
    screen.print_text("OBJECT: Get to the light blue square !!", false);
    window.shows("a line of text");
    screen.set_colours(0, 1);
    window.shows("a new palette");

    window.xdotool({"windowsize", tools.window, "1100", "520"}, "the window is made wide and low");
    window.shows("the resize");
    window.ball_steps(53, 5, "after the resize");

    window.xdotool({"windowfocus", "--sync", tools.window}, "the window takes the keyboard");
    window.xdotool({"key", "alt+Return"}, "Alt+Enter switches to fullscreen");
    window.shows("the switch to fullscreen");
    window.ball_steps(58, 5, "in fullscreen");
    window.xdotool({"key", "alt+Return"}, "Alt+Enter switches back");
    window.shows("the switch back");
    window.ball_steps(63, 5, "after fullscreen");

    screen.enter_text_mode();
    screen.print_text("BACK ON THE TEXT SCREEN", true);
    window.shows("the change back to the text screen");
  }
  return checks_ended(tools.scratch, "the last grab is kept in " + tools.scratch);
}

}  // namespace
}  // namespace tp::e2e

int main(int argc, char** argv) {
  if (!tp::testing::called_as(argc, 3, "sdl_present_e2e XDOTOOL IMPORT")) return 2;
  return tp::e2e::run_check(tp::e2e::Tools{argv[1], argv[2], {}, {}});
}
