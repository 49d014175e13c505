/*
 * Checks that a wanted window size is fitted to the room on the screen, each axis by itself.
 */
#include "platform/sdl/window_fit.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

TEST(WindowFit, ARememberedSizeIsCutToTheScreenAndNeverBelowTheSmallestWindow) {
  const struct {
    const char* name;
    WindowSize wanted;
    WindowSize room;
    WindowSize expected;
  } cases[] = {
      {"fits", {960, 720}, {1280, 1000}, {960, 720}},
      {"exactly the room", {1280, 1000}, {1280, 1000}, {1280, 1000}},
      {"far beyond any screen", {16384, 16384}, {1280, 1000}, {1280, 1000}},
      {"too wide only", {4000, 600}, {1280, 1000}, {1280, 600}},
      {"too high only", {800, 3000}, {1280, 1000}, {800, 1000}},
      {"below the smallest", {100, 50}, {1280, 1000}, {320, 240}},
      {"a screen smaller than the smallest window", {960, 720}, {300, 200}, {320, 240}},
      {"no room at all", {960, 720}, {0, 0}, {320, 240}},
  };
  // The lower limit of 320 by 240 wins over the cut to the room: a room of 300 by 200 still gives
  // 320 by 240.
  for (const auto& c : cases) EXPECT_EQ(fitted_to(c.wanted, c.room), c.expected) << c.name;
}

}  // namespace
}  // namespace tp
