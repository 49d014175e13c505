#pragma once

#include <cstdint>

#include "services/clock.h"
#include "services/platform.h"

namespace tp {

// The PC speaker's timing rules, in one place.
namespace speaker_timing {
constexpr std::int64_t kTimerHz = 1'193'180;
// A clock tick is 65,536 timer periods, about 54.9 ms.
constexpr std::int64_t kTimerPeriodsPerTick = 65'536;
// Durations count in 1/32 tick, at most this many.
constexpr int kUnitsPerTick = 32;
constexpr int kMostUnits = 65'535;

constexpr int kBeepHz = 800;
constexpr double kBeepTicks = 4;

// 32 d taken to the nearest whole number, halves away from zero, capped.
int duration_units(double ticks);
Duration units_to_duration(int units);
Duration ticks_to_duration(double ticks);
// The timer divides 1,193,180 Hz by this; kept within the timer's 16 bits.
std::uint32_t timer_divisor(int frequency_hz);
}  // namespace speaker_timing

// One tone at a time, queued one deep: a new tone waits for the one before
// to end, starts right where it ended and lets the game run on. The machine
// is given the new tone before the wait, with its start at the old one's end.
class Speaker {
 public:
  Speaker(Platform& platform, Clock& clock) : platform_(platform), clock_(clock) {}

  void play_tone(int frequency_hz, double duration_ticks);
  void beep() { play_tone(speaker_timing::kBeepHz, speaker_timing::kBeepTicks); }
  // Cuts the sounding tone off now (Ctrl-Break, the end of the program).
  void silence();

  TimePoint sounding_until() const { return sounding_until_; }

 private:
  void start(const Tone& tone);

  Platform& platform_;
  Clock& clock_;
  TimePoint sounding_until_{};
};

}  // namespace tp
