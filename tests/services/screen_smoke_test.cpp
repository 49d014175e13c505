/*
 * Checks that a circle of radius 1 sets just the four pixels beside its centre and leaves the
 * colour already in the centre alone.
 */
#include <gtest/gtest.h>

#include "support/machine.h"

namespace tp {
namespace {

TEST(Circle, RadiusOneIsFourPixelsAroundAnUntouchedCentre) {
  testing::Machine m;
  Screen& s = m.screen();
  s.enter_graphics_mode();
  s.plot_point(42, 157, 2);
  s.draw_circle(42, 157, 1, 1);
  EXPECT_EQ(testing::count_colour(s, 1), 4);
  EXPECT_EQ(s.read_pixel(41, 157), 1);
  EXPECT_EQ(s.read_pixel(43, 157), 1);
  EXPECT_EQ(s.read_pixel(42, 156), 1);
  EXPECT_EQ(s.read_pixel(42, 158), 1);
  EXPECT_EQ(s.read_pixel(42, 157), 2);
}

}  // namespace
}  // namespace tp
