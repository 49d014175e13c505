#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tp {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// What the display shows right now: the 320 x 200 graphics screen (each pixel
// a colour number 0-3) or the text screen rendered into 8 x 8 cells (each
// pixel one of the adapter's sixteen colours). `palette` says how each number
// looks. `version` changes whenever anything in the picture changes.
struct PictureView {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> pixels;
  std::span<const Rgb> palette;
  std::uint64_t version = 0;
};

// A rectangle of picture pixels: x from `left` to `right` - 1, y from `top`
// to `bottom` - 1.
struct PictureArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  // Overlapping, or side by side with no pixel between them.
  bool touches(const PictureArea& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
  }
  PictureArea joined(const PictureArea& other) const {
    if (empty()) return other;
    if (other.empty()) return *this;
    return PictureArea{left < other.left ? left : other.left, top < other.top ? top : other.top,
                       right > other.right ? right : other.right, bottom > other.bottom ? bottom : other.bottom};
  }
  friend bool operator==(const PictureArea&, const PictureArea&) = default;
};

// What changed in the picture since a version: nothing, all of it (a new
// mode, palette or clear, or more changes than were kept), or at most the
// pixels inside a few areas.
class PictureChanges {
 public:
  static constexpr std::size_t kMostAreas = 8;

  static PictureChanges everything();
  bool all() const { return all_; }
  bool none() const { return !all_ && count_ == 0; }
  std::span<const PictureArea> areas() const { return {areas_.data(), count_}; }
  bool covers(int x, int y) const;
  // Adds an area, joining it with those it touches; past the most areas
  // kept, the last one grows to hold it.
  void add(const PictureArea& area);

 private:
  bool all_ = false;
  std::size_t count_ = 0;
  std::array<PictureArea, kMostAreas> areas_{};
};

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  virtual PictureView picture() const = 0;
  // What changed after `version`; a source that does not keep track says
  // everything did.
  virtual PictureChanges changes_since(std::uint64_t) const { return PictureChanges::everything(); }
};

}  // namespace tp
