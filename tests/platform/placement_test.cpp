/*
 * These tests pin down where the picture lands in a window. Each row gives a window size, a
 * picture size and the scaling mode, and the one test body compares the whole rectangle that
 * place_picture returns. The rows agree that the picture's own width does not matter: 640 columns
 * fill the same area as 320.
 */
#include "platform/sdl/placement.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

struct PlacementCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores.
  const char* name;
  int window_width, window_height, picture_width, picture_height;
  bool integer_scale;
  // In the order x, y, width, height. A picture bigger than the window gets negative offsets: 266
  // wide in 200 gives (200 - 266) / 2 = -33.
  Placement expected;
};

class PicturePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PicturePlacement, IsCentredAtFourToThree) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(place_picture(c.window_width, c.window_height, c.picture_width, c.picture_height, c.integer_scale),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PicturePlacement,
    ::testing::Values(
        PlacementCase{"DefaultWindow", 960, 720, 320, 200, false, {0, 0, 960, 720}},
        PlacementCase{"TextScreenFillsTheSameArea", 960, 720, 640, 200, false, {0, 0, 960, 720}},
        PlacementCase{"WideScreenHasBarsLeftAndRight", 1920, 1080, 320, 200, false, {240, 0, 1440, 1080}},
        PlacementCase{"TallWindowHasBarsAboveAndBelow", 800, 1000, 320, 200, false, {0, 200, 800, 600}},
        // Whole multiples of 200 rows, the width at 4:3 of the height.
        PlacementCase{"IntegerScaleInTheDefaultWindow", 960, 720, 320, 200, true, {80, 60, 800, 600}},
        PlacementCase{"IntegerScaleOnAWideScreen", 1920, 1080, 320, 200, true, {293, 40, 1333, 1000}},
        PlacementCase{"IntegerScaleOfTheTextScreen", 1920, 1080, 640, 200, true, {293, 40, 1333, 1000}},
        PlacementCase{"IntegerScaleLimitedByANarrowWindow", 1000, 1080, 320, 200, true, {100, 240, 800, 600}},
        PlacementCase{"IntegerScaleExactlyFilling", 1600, 1200, 320, 200, true, {0, 0, 1600, 1200}},
        PlacementCase{"IntegerScaleNeverBelowOne", 200, 100, 320, 200, true, {-33, -50, 266, 200}},
        PlacementCase{"NoWindowArea", 0, 0, 320, 200, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
