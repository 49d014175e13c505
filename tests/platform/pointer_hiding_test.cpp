/*
 * PointerHiding is driven here with made-up times, so no test waits. A move opens a two-second
 * span in which the pointer shows, next_change tells when that span ends, and fullscreen overrides
 * both.
 */
#include "platform/sdl/pointer_hiding.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

using namespace std::chrono_literals;

TEST(PointerHiding, ShowsAMovedPointerForAMomentThenHidesIt) {
  PointerHiding pointer;
  EXPECT_TRUE(pointer.shown(TimePoint{0}));
  EXPECT_EQ(pointer.next_change(TimePoint{0}), TimePoint{2s});
  EXPECT_FALSE(pointer.shown(TimePoint{2s}));
  pointer.moved(TimePoint{5s});
  EXPECT_TRUE(pointer.shown(TimePoint{6s}));
  // The span counts from the move at 5 s, not from this query at 6 s, and its end is already
  // hidden.
  EXPECT_EQ(pointer.next_change(TimePoint{6s}), TimePoint{7s});
  EXPECT_FALSE(pointer.shown(TimePoint{7s}));
}

// Once hidden nothing wakes the machine for the pointer: a key wait sleeps.
TEST(PointerHiding, AHiddenPointerNeedsNoWake) {
  PointerHiding pointer;
  EXPECT_EQ(pointer.next_change(TimePoint{3s}), kNever);
  pointer.moved(TimePoint{4s});
  pointer.set_fullscreen(true);
  EXPECT_FALSE(pointer.shown(TimePoint{4s}));
  EXPECT_EQ(pointer.next_change(TimePoint{4s}), kNever);
}

TEST(PointerHiding, FullscreenAlwaysHidesItAndWindowedShowsItAgainWhenMoved) {
  PointerHiding pointer;
  pointer.set_fullscreen(true);
  EXPECT_FALSE(pointer.shown(TimePoint{0}));
  pointer.moved(TimePoint{1s});
  EXPECT_FALSE(pointer.shown(TimePoint{1s}));
  pointer.set_fullscreen(false);
  // The move made in fullscreen at 1 s still counts: it is only 500 ms old.
  EXPECT_TRUE(pointer.shown(TimePoint{1500ms}));
  pointer.moved(TimePoint{10s});
  EXPECT_TRUE(pointer.shown(TimePoint{11s}));
}

}  // namespace
}  // namespace tp
