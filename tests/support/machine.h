#pragma once

#include <memory>

#include "platform/headless/headless_platform.h"
#include "services/machine_stop.h"
#include "services/services.h"

namespace tp::testing {

// A headless machine for a test: the platform with its virtual clock and the
// services the game runs on.
struct Machine {
  explicit Machine(HeadlessPlatform::Options options = {})
      : platform(options), services(platform) {}
  HeadlessPlatform platform;
  Services services;
  Screen& screen() { return services.screen; }
};

// Counts the pixels of one colour in a rectangle, edges included.
inline int count_colour(const Screen& screen, int colour, int x1 = 0, int y1 = 0, int x2 = 319, int y2 = 199) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += screen.read_pixel(x, y) == colour;
  return n;
}

}  // namespace tp::testing
