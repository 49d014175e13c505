/*
 * Scales colour-numbered picture pixels into a 32-bit target through tables worked out beforehand.
 * place() fixes the sizes and fills one source table for columns and one for rows; set_colours()
 * fills the colour table. draw() then asks target_of() which target pixels an area covers and
 * writes just those, so both setters must have run before it.
 */
#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace tp {
namespace {

// Target pixel i of `length` spread over `count` picture pixels shows the
// picture pixel under its centre: (2i + 1) * count / (2 * length).
std::vector<int> sources(int length, int count) {
  std::vector<int> source(static_cast<std::size_t>(std::max(length, 0)));
  for (int i = 0; i < length; ++i) {
    // With 3 target pixels over 2 picture pixels the sources are 0, 1, 1. The 64-bit product keeps
    // large sizes from overflowing.
    source[static_cast<std::size_t>(i)] = static_cast<int>((2 * std::int64_t{i} + 1) * count / (2 * std::int64_t{length}));
  }
  return source;
}

// The first target pixel that shows picture pixel `index` or one after it.
int first_showing(int index, int count, int length) {
  const std::int64_t numerator = 2 * std::int64_t{length} * index - count;
  if (numerator <= 0) return 0;
  // This inverts sources(), rounding up: the smallest i with (2i + 1) * count >= 2 * length *
  // index. For index 1, count 2, length 3 it is (4 + 3) / 4 = 1, the first target pixel whose
  // source is 1.
  return static_cast<int>((numerator + 2 * std::int64_t{count} - 1) / (2 * std::int64_t{count}));
}

}  // namespace

void PictureScaler::place(const Placement& placement, int picture_width, int picture_height, int target_width,
                          int target_height) {
  placement_ = placement;
  picture_width_ = picture_width;
  picture_height_ = picture_height;
  target_width_ = target_width;
  target_height_ = target_height;
  source_column_ = sources(placement.width, picture_width);
  source_row_ = sources(placement.height, picture_height);
}

void PictureScaler::set_colours(std::span<const std::uint32_t> colours, std::uint32_t missing) {
  colours_.assign(colours.begin(), colours.end());
  missing_ = missing;
}

TargetArea PictureScaler::target_of(const PictureArea& area) const {
  if (area.empty() || placement_.width <= 0 || placement_.height <= 0 || picture_width_ <= 0 || picture_height_ <= 0) {
    return {};
  }
  const int left = std::max(placement_.x + first_showing(area.left, picture_width_, placement_.width), 0);
  // The right edge is the first target pixel of the column after the area, so it is exclusive and
  // neighbouring areas meet without gap or overlap.
  const int right =
      std::min(placement_.x + first_showing(std::min(area.right, picture_width_), picture_width_, placement_.width),
               target_width_);
  const int top = std::max(placement_.y + first_showing(area.top, picture_height_, placement_.height), 0);
  const int bottom = std::min(
      placement_.y + first_showing(std::min(area.bottom, picture_height_), picture_height_, placement_.height),
      target_height_);
  // When shrinking, an area can fall between the sampled centres: 4 columns shown on 2 use columns
  // 1 and 3, so column 2 alone covers nothing.
  if (right <= left || bottom <= top) return {};
  return TargetArea{left, top, right - left, bottom - top};
}

TargetArea PictureScaler::draw(const PictureView& picture, const PictureArea& area, std::uint32_t* target,
                               int pitch) const {
  const std::size_t count = static_cast<std::size_t>(picture_width_) * static_cast<std::size_t>(picture_height_);
  // The source tables fit only the picture size given to place(); another size would index outside
  // the pixels.
  if (picture.width != picture_width_ || picture.height != picture_height_ || picture.pixels.size() < count) return {};
  const TargetArea shown = target_of(area);
  auto* const bytes = reinterpret_cast<unsigned char*>(target);
  const auto row_of = [&](int y) {
    return reinterpret_cast<std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y) * pitch);
  };
  const std::size_t row_bytes = static_cast<std::size_t>(shown.width) * sizeof(std::uint32_t);
  // No row is -1, so the first row is always converted and the copy below never reads a row this
  // call has not written.
  int previous_source = -1;
  for (int y = shown.y; y < shown.y + shown.height; ++y) {
    const int source_y = source_row_[static_cast<std::size_t>(y - placement_.y)];
    std::uint32_t* const out = row_of(y) + shown.x;
    // A picture row shown on several target rows is converted once.
    if (source_y == previous_source) {
      std::memcpy(out, row_of(y - 1) + shown.x, row_bytes);
      continue;
    }
    previous_source = source_y;
    const std::uint8_t* const in = picture.pixels.data() + static_cast<std::size_t>(source_y) * static_cast<std::size_t>(picture_width_);
    // The tables count from the placement's left edge, which may lie outside the target, so the
    // clipped x is shifted back.
    const int* const columns = source_column_.data() + (shown.x - placement_.x);
    for (int x = 0; x < shown.width; ++x) {
      const std::uint8_t number = in[columns[x]];
      out[x] = number < colours_.size() ? colours_[number] : missing_;
    }
  }
  return shown;
}

}  // namespace tp
