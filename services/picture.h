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

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  virtual PictureView picture() const = 0;
};

}  // namespace tp
