#include "tests/support/window_match.h"

#include <filesystem>
#include <iostream>
#include <thread>

#include "platform/sdl/placement.h"
#include "tests/support/check_log.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

constexpr Rgb kBlack{0, 0, 0};

// The window pixel nearest the middle of game pixel `index` of `count` when
// they are spread over `length` window pixels from `start`.
int centre_of(int index, int count, int start, int length) {
  const long long doubled_middle = (2LL * index + 1) * length;
  return start + static_cast<int>(doubled_middle / (2LL * count));
}

bool inside(const Placement& place, int x, int y) {
  return x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
}

}  // namespace

WindowMatch match_window(const testing::RgbPicture& game, const testing::RgbPicture& window) {
  WindowMatch result;
  const Placement place = place_picture(window.width, window.height, game.width, game.height, false);
  if (place.width < game.width || place.height < game.height) {
    result.sizes_usable = false;
    return result;
  }
  for (int y = 0; y < game.height; ++y) {
    const int window_y = centre_of(y, game.height, place.y, place.height);
    for (int x = 0; x < game.width; ++x) {
      const int window_x = centre_of(x, game.width, place.x, place.width);
      const Rgb expected = game.at(x, y);
      const Rgb shown = window.at(window_x, window_y);
      if (shown != expected) result.mismatches.push_back({x, y, expected, shown, false});
    }
  }
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      if (!inside(place, x, y) && window.at(x, y) != kBlack) {
        result.mismatches.push_back({x, y, kBlack, window.at(x, y), true});
      }
    }
  }
  return result;
}

std::string WindowMatch::summary(std::size_t first_few) const {
  if (!sizes_usable) return "the window is too small to hold one window pixel for each game pixel";
  std::string text = std::to_string(mismatches.size()) + " pixels differ";
  for (std::size_t i = 0; i < mismatches.size() && i < first_few; ++i) {
    const PixelMismatch& m = mismatches[i];
    text += m.in_bars ? "\n  window (" : "\n  game (";
    text += std::to_string(m.x) + ", " + std::to_string(m.y) + "): expected " + describe(m.game) + ", window shows " +
            describe(m.window);
  }
  return text;
}

std::optional<RgbPicture> picture_of_headless_run(const std::vector<std::string>& command,
                                                  const std::string& picture_file, const std::string& stop,
                                                  const std::string& what) {
  const Finished run = run_to_end(command, std::chrono::seconds(20));
  std::cout << "headless: " << run.output;
  if (!check(run.ok && run.output.find(stop) != std::string::npos, what)) return std::nullopt;
  auto picture = read_rgb_png(picture_file);
  check(picture.has_value(), "the headless picture reads back");
  return picture;
}

WaitedWindow wait_for_window(const WindowWait& wait, const RgbPicture& expected, ChildProcess& game) {
  const auto start = std::chrono::steady_clock::now();
  WaitedWindow waited;
  while (std::chrono::steady_clock::now() - start < wait.limit && game.running()) {
    std::this_thread::sleep_for(wait.every);
    std::filesystem::remove(wait.grab_file);
    if (!run_to_end({wait.import, "-window", wait.window, "png:" + wait.grab_file}, std::chrono::seconds(10)).ok) {
      continue;
    }
    const auto grabbed = read_rgb_png(wait.grab_file);
    if (!grabbed) continue;
    waited.match = match_window(expected, *grabbed);
    if (waited.match->matches()) {
      waited.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      waited.width = grabbed->width;
      waited.height = grabbed->height;
      break;
    }
  }
  return waited;
}

}  // namespace tp::e2e
