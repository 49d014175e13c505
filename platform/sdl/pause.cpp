/*
 * Runs the game's clock as real time less the pauses already ended, and halves colours for the
 * paused picture.
 */
#include "platform/sdl/pause.h"

namespace tp {

TimePoint PausableClock::game_time(TimePoint real) const {
  return (stopped_at_ ? *stopped_at_ : real) - paused_for_;
}

TimePoint PausableClock::real_time_of(TimePoint game) const {
  if (stopped_at_ || game == kNever) return kNever;
  return game + paused_for_;
}

void PausableClock::stop(TimePoint real) {
  if (!stopped_at_) stopped_at_ = real;
}

void PausableClock::go_on(TimePoint real) {
  if (!stopped_at_) return;
  // Paused from 10 s to 14 s, the clock loses 4 s: real 15 s is game 11 s.
  paused_for_ += real - *stopped_at_;
  stopped_at_.reset();
}

Rgb dimmed(const Rgb& colour) {
  constexpr int kShare = 2;  // the paused picture at a half of its brightness
  return Rgb{static_cast<std::uint8_t>(colour.r / kShare), static_cast<std::uint8_t>(colour.g / kShare),
             static_cast<std::uint8_t>(colour.b / kShare)};
}

}  // namespace tp
