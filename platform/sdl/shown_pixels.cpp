/*
 * Keeps a copy of the picture last shown and narrows later changes to the pixels that really
 * differ from it. take() replaces the whole copy; differences() compares the changed areas with it
 * and updates it in the same pass, so a second call with the same picture finds nothing.
 */
#include "platform/sdl/shown_pixels.h"

#include <algorithm>
#include <cstring>

namespace tp {

void ShownPixels::take(const PictureView& picture) {
  width_ = picture.width;
  height_ = picture.height;
  colours_ = std::min(picture.palette.size(), kMostColours);
  std::copy_n(picture.palette.begin(), colours_, palette_.begin());
  pixels_.assign(picture.pixels.begin(), picture.pixels.end());
}

bool ShownPixels::same_look(const PictureView& picture) const {
  return width_ == picture.width && height_ == picture.height &&
         colours_ == std::min(picture.palette.size(), kMostColours) &&
         std::equal(picture.palette.begin(), picture.palette.begin() + static_cast<std::ptrdiff_t>(colours_),
                    palette_.begin());
}

PictureChanges ShownPixels::differences(const PictureView& picture, const PictureChanges& changes) {
  const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  // The loops below index both buffers by row times width, so both must hold a full picture of the
  // same size.
  if (changes.all() || !same_look(picture) || pixels_.size() != count || picture.pixels.size() < count) {
    return PictureChanges::everything();
  }
  PictureChanges differing;
  for (const PictureArea& changed : changes.areas()) {
    const PictureArea area{std::max(changed.left, 0), std::max(changed.top, 0), std::min(changed.right, width_),
                           std::min(changed.bottom, height_)};
    PictureArea found;
    for (int y = area.top; y < area.bottom; ++y) {
      const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
      const std::uint8_t* now = picture.pixels.data() + start;
      std::uint8_t* shown = pixels_.data() + start;
      // If columns 10 to 19 are compared and only 12 and 15 differ, x stops at 12 and last at 15,
      // and the row adds columns 12 up to but not including 16.
      int x = area.left;
      while (x < area.right && now[x] == shown[x]) ++x;
      if (x == area.right) continue;
      // The pixel at x is known to differ, so this scan stops there at the latest and needs no
      // bound.
      int last = area.right - 1;
      while (now[last] == shown[last]) --last;
      found = found.joined(PictureArea{x, y, last + 1, y + 1});
      std::memcpy(shown + x, now + x, static_cast<std::size_t>(last + 1 - x));
    }
    differing.add(found);
  }
  return differing;
}

}  // namespace tp
