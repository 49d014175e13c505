#pragma once

#include "services/game_time.h"

namespace tp {

// The player's pace, the one rule of the window and of the page: in play the
// game's clock runs at a share of the machine's, so the ball and its beeps
// are slower by as much (a beep's pitch stays its own); questions, menus and
// tunes keep the game's pace. The game reads the same keys at the same reads
// whatever the pace, so a replay is the same file at every pace.
namespace pace {
inline constexpr int kSlowest = 25;
inline constexpr int kFull = 100;
}  // namespace pace

// The game's clock run from the machine's (real time less the pauses) at a
// share of it that may change as the game goes from one screen to the next;
// both times count from the start. At the full pace they are the same.
class PacedClock {
 public:
  TimePoint game_time(TimePoint machine) const { return base_game_ + scaled(machine - base_machine_); }
  // The machine's time at which the game's clock reaches `game`, at the
  // pace now: never earlier, so a wait for it has reached it.
  TimePoint machine_time_of(TimePoint game) const {
    if (game == kNever) return kNever;
    return base_machine_ + unscaled(game - base_game_);
  }
  // From `machine` on the game's clock runs at `percent` of the machine's.
  void set_percent(int percent, TimePoint machine) {
    base_game_ = game_time(machine);
    base_machine_ = machine;
    percent_ = percent;
  }
  int percent() const { return percent_; }

 private:
  Duration scaled(Duration d) const { return percent_ == pace::kFull ? d : d * percent_ / pace::kFull; }
  Duration unscaled(Duration d) const {
    if (percent_ == pace::kFull) return d;
    const Duration longer = d * pace::kFull;
    // Rounded up, so that the game's time at the machine time is not short.
    return longer >= Duration::zero() ? (longer + Duration(percent_ - 1)) / percent_ : longer / percent_;
  }

  TimePoint base_game_{};
  TimePoint base_machine_{};
  int percent_ = pace::kFull;
};

}  // namespace tp
