#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "services/game_time.h"

namespace tp {

// When the window's machine tries its sound device again, and what it tells
// the player. Without a device the game plays on silently; a device that went
// away, or was not there at the start, is tried again when SDL sees a new one
// come, or at a tone once a few seconds of real time have passed since the
// last try, never more often: a try that fails costs a little every time, and
// the sound libraries may be slow to fail. Times are real times since the
// window opened.
//
// The player hears of the silence once, when it begins, and once more when
// the sound is back; the tries in between say nothing.
class SoundRetry {
 public:
  static constexpr Duration kPause = std::chrono::seconds(3);

  // Whether a tone at `real` is the time for a try.
  bool due(TimePoint real) const { return !last_try_ || real - *last_try_ >= kPause; }
  void tried(TimePoint real) { last_try_ = real; }

  // Each gives the line to say, or nothing. A device that has just gone
  // away is not there to find, so its going counts as a try.
  std::string lost(TimePoint real);
  std::string opened();
  std::string not_opened(const std::string& reason);

 private:
  std::optional<TimePoint> last_try_;
  bool silence_said_ = false;
};

}  // namespace tp
