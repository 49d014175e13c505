#pragma once

#include <optional>

#include "services/game_time.h"
#include "services/picture.h"

namespace tp {

// Why the game stands still, the one rule of the window and of the page:
// while it is hidden (the page's tab in the background), while it lacks the
// focus (unless the player turned that off), while the player paused it by
// hand, or while the pad that played a maze is gone.
class PauseReasons {
 public:
  explicit PauseReasons(bool on_focus_loss) : on_focus_loss_(on_focus_loss) {}

  void focus_lost() { unfocused_ = true; }
  void focus_gained() { unfocused_ = false; }
  void set_hidden(bool hidden) { hidden_ = hidden; }
  void toggle_by_hand() { by_hand_ = !by_hand_; }
  void set_pad_missing(bool missing) { pad_missing_ = missing; }
  bool by_hand() const { return by_hand_; }
  bool paused() const { return by_hand_ || hidden_ || pad_missing_ || (on_focus_loss_ && unfocused_); }

 private:
  bool on_focus_loss_;
  bool unfocused_ = false;
  bool hidden_ = false;
  bool by_hand_ = false;
  bool pad_missing_ = false;
};

// The game's clock, run from the real one: it stops while the game is
// paused and goes on from where it stopped, so a step, a tone and the ball's
// delay all take up again where they were. Both times count from the start.
class PausableClock {
 public:
  TimePoint game_time(TimePoint real) const { return (stopped_at_ ? *stopped_at_ : real) - paused_for_; }
  // The real time at which the game's clock reaches `game`: kNever while it
  // stands still.
  TimePoint real_time_of(TimePoint game) const {
    if (stopped_at_ || game == kNever) return kNever;
    return game + paused_for_;
  }
  void stop(TimePoint real) {
    if (!stopped_at_) stopped_at_ = real;
  }
  void go_on(TimePoint real) {
    if (!stopped_at_) return;
    paused_for_ += real - *stopped_at_;
    stopped_at_.reset();
  }
  // The game's clock jumps ahead by `ahead` (a sound clock that came back
  // late after a pause puts it there), never back.
  void move_on(Duration ahead) {
    if (ahead > Duration::zero()) paused_for_ -= ahead;
  }
  bool stopped() const { return stopped_at_.has_value(); }

 private:
  // All the pauses that have ended, added up.
  Duration paused_for_{};
  std::optional<TimePoint> stopped_at_;
};

// How a colour of the picture looks while the game is paused: dimmed to half
// its brightness, so the player sees at a glance that it stands still. The
// page dims its canvas by the same share, as a percentage of the brightness.
constexpr int kDimmedShare = 2;
constexpr int kDimmedPercent = 100 / kDimmedShare;
inline Rgb dimmed(const Rgb& colour) {
  return Rgb{static_cast<std::uint8_t>(colour.r / kDimmedShare), static_cast<std::uint8_t>(colour.g / kDimmedShare),
             static_cast<std::uint8_t>(colour.b / kDimmedShare)};
}

}  // namespace tp
