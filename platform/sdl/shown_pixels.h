#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "services/picture.h"

namespace tp {

// The picture as the window last showed it: its size, its colours and its
// pixels. The game draws some things again unchanged (the score at every step
// of play); what did not change need not be converted or sent to the display.
class ShownPixels {
 public:
  static constexpr std::size_t kMostColours = 16;

  // The whole picture is shown.
  void take(const PictureView& picture);
  // Everything when the picture's size or colours are not those shown (the
  // whole picture is then to be shown, and taken); else of each changed area
  // only the part whose pixels differ from those shown, none where nothing
  // differs, and those pixels count as shown after.
  PictureChanges differences(const PictureView& picture, const PictureChanges& changes);

  int width() const { return width_; }
  int height() const { return height_; }
  // The colours shown, at most kMostColours of the picture's palette.
  std::span<const Rgb> colours() const { return std::span(palette_).first(colours_); }

 private:
  bool same_look(const PictureView& picture) const;

  int width_ = 0;
  int height_ = 0;
  std::array<Rgb, kMostColours> palette_{};
  std::size_t colours_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace tp
