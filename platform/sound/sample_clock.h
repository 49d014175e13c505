#pragma once

#include <cmath>
#include <cstdint>

#include "services/game_time.h"

namespace tp {

// How many samples at `rate` a stretch of game time takes, to the nearest;
// exact for any run's length without overflowing.
std::int64_t samples_in(Duration duration, int rate);

// Where game time lies on a sound device's samples: game time `tie_time` is
// sample `tie_sample`, and the samples run on at `rate` from there, exact
// however long the game has run. A real device's samples go by a little
// faster or slower than its rate says, by its own clock: `rate_error` more
// of them a second, so that a long tune keeps in step with the game.
struct SampleClock {
  TimePoint tie_time{};
  std::int64_t tie_sample = 0;
  int rate = 48'000;
  double rate_error = 0;

  std::int64_t sample_at(TimePoint at) const {
    const std::int64_t exact = tie_sample + samples_in(at - tie_time, rate);
    return rate_error == 0 ? exact : exact + std::llround(to_seconds(at - tie_time) * rate_error);
  }
};

}  // namespace tp
