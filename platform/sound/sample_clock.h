#pragma once

#include <cstdint>

#include "services/game_time.h"

namespace tp {

// How many samples at `rate` a stretch of game time takes, to the nearest;
// exact for any run's length without overflowing.
std::int64_t samples_in(Duration duration, int rate);

// Where game time lies on a sound device's samples: game time `tie_time` is
// sample `tie_sample`, and the samples run on at `rate` from there. Exact
// however long the game has run.
struct SampleClock {
  TimePoint tie_time{};
  std::int64_t tie_sample = 0;
  int rate = 48'000;

  std::int64_t sample_at(TimePoint at) const { return tie_sample + samples_in(at - tie_time, rate); }
};

}  // namespace tp
