#pragma once

#include <cstdint>
#include <vector>

#include "services/picture.h"

namespace tp {

// The picture's pixels as the window last showed them. The game draws some
// things again unchanged (the score at every step of play); what did not
// change need not be converted or sent to the display.
class ShownPixels {
 public:
  // The whole picture is shown.
  void take(const PictureView& picture);
  // Of each changed area only the part whose pixels differ from those
  // shown, none where nothing differs; those pixels count as shown after.
  PictureChanges differences(const PictureView& picture, const PictureChanges& changes);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace tp
