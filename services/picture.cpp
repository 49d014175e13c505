/*
 * Collects changed rectangles in a small fixed array, joining those that touch. Joined areas may
 * cover unchanged pixels but never lose a changed one.
 */
#include "services/picture.h"

#include <algorithm>

namespace tp {

PictureChanges PictureChanges::everything() {
  PictureChanges changes;
  changes.all_ = true;
  return changes;
}

bool PictureChanges::covers(int x, int y) const {
  return all_ || std::any_of(areas().begin(), areas().end(), [x, y](const PictureArea& a) { return a.contains(x, y); });
}

void PictureChanges::add(const PictureArea& area) {
  if (all_ || area.empty()) return;
  PictureArea grown = area;
  // A joined area may now touch others it did not touch before.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < count_; ++i) {
      if (!areas_[i].touches(grown)) continue;
      grown = grown.joined(areas_[i]);
      // The last area fills the gap, as order does not matter; the scan then restarts with the
      // larger rectangle.
      areas_[i] = areas_[--count_];
      joined = true;
      break;
    }
  }
  if (count_ == kMostAreas) {
    // The widened area may now overlap others, which covers allows.
    areas_[count_ - 1] = areas_[count_ - 1].joined(grown);
  } else {
    areas_[count_++] = grown;
  }
}

}  // namespace tp
