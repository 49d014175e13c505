#pragma once

#include <gtest/gtest.h>

#include "services/screen.h"
#include "tests/support/screen_reading.h"

namespace tp::testing {

// The 8 x 8 cells that hold an area: changes are kept cell by cell.
inline PictureArea cells_of(const PictureArea& area) {
  if (area.empty()) return {};
  constexpr int cell = ChangeLog::kCellSize;
  return PictureArea{area.left / cell * cell, area.top / cell * cell, (area.right + cell - 1) / cell * cell,
                     (area.bottom + cell - 1) / cell * cell};
}

// Every pixel that differs between the two pictures lies inside the changes,
// and the changes keep inside the cells of `drawn`. The message names the
// first fault.
inline ::testing::AssertionResult changes_cover(const PictureCopy& before, const PictureCopy& after,
                                         const PictureChanges& changes, const PictureArea& drawn) {
  if (changes.all()) return ::testing::AssertionFailure() << "everything is said to have changed";
  const PictureArea bounds = cells_of(drawn);
  for (const PictureArea& area : changes.areas()) {
    if (area.joined(bounds) != bounds) {
      return ::testing::AssertionFailure() << "an area reaches outside (" << bounds.left << ", " << bounds.top
                                           << ")-(" << bounds.right << ", " << bounds.bottom << "): (" << area.left
                                           << ", " << area.top << ")-(" << area.right << ", " << area.bottom << ")";
    }
  }
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * after.width + x);
      if (before.pixels[i] != after.pixels[i] && !changes.covers(x, y)) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") changed outside the changes";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tp::testing
