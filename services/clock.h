#pragma once

#include "services/game_time.h"
#include "services/platform.h"

namespace tp {

// The machine's one clock. Every wait of the game sleeps on it.
class Clock {
 public:
  explicit Clock(Platform& platform) : platform_(platform) {}
  TimePoint now() { return platform_.now(); }
  void sleep_until(TimePoint deadline) {
    while (platform_.now() < deadline) platform_.wait_until(deadline);
  }

 private:
  Platform& platform_;
};

}  // namespace tp
