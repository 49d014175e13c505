#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/sdl/placement.h"
#include "services/picture.h"

namespace tp {

// A rectangle of target pixels, as SDL's rectangles have it.
struct TargetArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const TargetArea&, const TargetArea&) = default;
};

// Puts picture pixels into a target of 32-bit pixels (a window surface or a
// texture), scaled to a placement by the nearest picture pixel: each target
// pixel shows the picture pixel under its centre.
// Each colour number goes through a table of the target's pixel values.
class PictureScaler {
 public:
  // A new target, picture size or placement; `target_width` and
  // `target_height` are what may be written, which can be less than the
  // placement where it reaches outside.
  void place(const Placement& placement, int picture_width, int picture_height, int target_width,
             int target_height);
  // The target's value for each colour number; numbers past the table show
  // `missing`.
  void set_colours(std::span<const std::uint32_t> colours, std::uint32_t missing);

  // Writes the target pixels that show `area` of the picture and says
  // which they are (nothing outside the target). `pitch` is in bytes.
  TargetArea draw(const PictureView& picture, const PictureArea& area, std::uint32_t* target, int pitch) const;
  // The target pixels that show `area`, clipped to the target.
  TargetArea target_of(const PictureArea& area) const;

 private:
  Placement placement_;
  int picture_width_ = 0;
  int picture_height_ = 0;
  int target_width_ = 0;
  int target_height_ = 0;
  // The picture column of each target column and the row of each target row.
  std::vector<int> source_column_;
  std::vector<int> source_row_;
  std::vector<std::uint32_t> colours_;
  std::uint32_t missing_ = 0;
};

}  // namespace tp
