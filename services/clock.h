#pragma once

#include <chrono>
#include <optional>

#include "services/game_time.h"
#include "services/platform.h"

namespace tp {

// The machine's one clock. Every wait of the game sleeps on it.
//
// A real machine wakes the game a little after the deadline it slept to: a
// millisecond or two, a page's timers a few more. That lateness is not the
// game's time. Until it passes kLateWake the game stands at the deadline, so
// a step paced from the end of a beep, or a tone that starts after a wait,
// keeps the time it has on a machine that wakes on time, and the small
// lateness of every wait never adds up over a game. Anything longer is a
// stall, and the game's time takes it as it came.
class Clock {
 public:
  static constexpr Duration kLateWake = std::chrono::milliseconds(20);

  explicit Clock(Platform& platform) : platform_(platform) {}

  TimePoint now() {
    const TimePoint machine = platform_.now();
    if (woke_for_ && machine >= *woke_for_ && machine - *woke_for_ <= kLateWake) return *woke_for_;
    return machine;
  }
  void sleep_until(TimePoint deadline) {
    while (platform_.now() < deadline) platform_.wait_until(deadline);
    if (!woke_for_ || deadline > *woke_for_) woke_for_ = deadline;
  }
  // The game waited for something other than the clock (a key): it stands
  // where the machine's clock says.
  void waited_otherwise() { woke_for_.reset(); }

 private:
  Platform& platform_;
  // The deadline of the game's last sleep on the clock.
  std::optional<TimePoint> woke_for_;
};

}  // namespace tp
