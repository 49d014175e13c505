/*
 * Fits a 4:3 rectangle into the window by width, then by height if that is too tall, and centres
 * it.
 */
#include "platform/sdl/placement.h"

#include <algorithm>

namespace tp {
namespace {
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
}  // namespace

Placement place_picture(int window_width, int window_height, int picture_width, int picture_height,
                        bool integer_scale) {
  if (window_width <= 0 || window_height <= 0 || picture_width <= 0 || picture_height <= 0) return {};
  int width = window_width;
  int height = window_width * kAspectHeight / kAspectWidth;
  if (height > window_height) {
    height = window_height;
    // A 1920x1080 window would need 1440 rows, so it gets 1440x1080 at x 240.
    width = window_height * kAspectWidth / kAspectHeight;
  }
  if (integer_scale) {
    // At least one window row each, even if the picture then overhangs and its offset turns
    // negative.
    height = picture_height * std::max(1, height / picture_height);
    width = height * kAspectWidth / kAspectHeight;
  }
  return Placement{(window_width - width) / 2, (window_height - height) / 2, width, height};
}

}  // namespace tp
