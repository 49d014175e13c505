#pragma once

#include <optional>

#include "services/game_time.h"
#include "services/picture.h"

namespace tp {

// Why the game stands still: its window lost the focus (unless the player
// turned that off), or the player paused it by hand.
class PauseReasons {
 public:
  explicit PauseReasons(bool on_focus_loss) : on_focus_loss_(on_focus_loss) {}

  void focus_lost() { unfocused_ = true; }
  void focus_gained() { unfocused_ = false; }
  void toggle_by_hand() { by_hand_ = !by_hand_; }
  bool paused() const { return by_hand_ || (on_focus_loss_ && unfocused_); }

 private:
  bool on_focus_loss_;
  bool unfocused_ = false;
  bool by_hand_ = false;
};

// The game's clock, run from the real one: it stops while the game is
// paused and goes on from where it stopped, so a step, a tone and the ball's
// delay all take up again where they were. Both times count from the start.
class PausableClock {
 public:
  TimePoint game_time(TimePoint real) const;
  // The real time at which the game's clock reaches `game`: kNever while it
  // stands still.
  TimePoint real_time_of(TimePoint game) const;
  void stop(TimePoint real);
  void go_on(TimePoint real);
  bool stopped() const { return stopped_at_.has_value(); }

 private:
  // All the pauses that have ended, added up.
  Duration paused_for_{};
  std::optional<TimePoint> stopped_at_;
};

// How a colour of the picture looks while the game is paused: dimmed, so the
// player sees at a glance that it stands still.
Rgb dimmed(const Rgb& colour);

}  // namespace tp
