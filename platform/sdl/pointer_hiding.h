#pragma once

#include <chrono>

#include "services/game_time.h"

namespace tp {

// The mouse pointer over the window: shown while it moves, hidden after a
// moment without movement, and always hidden in fullscreen. Times are real
// times since the window opened; it opens with the pointer shown.
class PointerHiding {
 public:
  static constexpr Duration kShownFor = std::chrono::seconds(2);

  void moved(TimePoint real) { hide_at_ = real + kShownFor; }
  void set_fullscreen(bool fullscreen) { fullscreen_ = fullscreen; }
  bool shown(TimePoint real) const { return !fullscreen_ && real < hide_at_; }
  // When shown() next changes by itself: kNever once nothing will change it
  // but a movement.
  TimePoint next_change(TimePoint real) const { return shown(real) ? hide_at_ : kNever; }

 private:
  bool fullscreen_ = false;
  TimePoint hide_at_ = kShownFor;
};

}  // namespace tp
