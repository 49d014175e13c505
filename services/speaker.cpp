#include "services/speaker.h"

#include <algorithm>
#include <cmath>

namespace tp {
namespace speaker_timing {

int duration_units(double ticks) {
  if (!(ticks > 0)) return 0;
  const double units = std::round(ticks * kUnitsPerTick);  // std::round takes halves away from zero
  return units >= kMostUnits ? kMostUnits : static_cast<int>(units);
}

Duration units_to_duration(int units) {
  const std::int64_t nanoseconds_per_second = 1'000'000'000;
  const std::int64_t numerator = static_cast<std::int64_t>(units) * kTimerPeriodsPerTick * nanoseconds_per_second;
  const std::int64_t denominator = kTimerHz * kUnitsPerTick;
  return Duration{(numerator + denominator / 2) / denominator};
}

Duration ticks_to_duration(double ticks) { return units_to_duration(duration_units(ticks)); }

std::uint32_t timer_divisor(int frequency_hz) {
  if (frequency_hz < 1) return 65'535;
  const std::int64_t divisor = kTimerHz / frequency_hz;
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(divisor, 1, 65'535));
}

}  // namespace speaker_timing

void Speaker::play_tone(int frequency_hz, double duration_ticks) {
  const int units = speaker_timing::duration_units(duration_ticks);
  if (units == 0) {
    silence();
    return;
  }
  const Tone tone{frequency_hz, speaker_timing::timer_divisor(frequency_hz), clock_.now(),
                  speaker_timing::units_to_duration(units)};
  if (tone.start >= sounding_until_) {
    start(tone);
    return;
  }
  // The machine learns the new tone at once, so that it can follow the old
  // one on the very sample where that ends; then we wait for the old one.
  Tone queued = tone;
  queued.start = sounding_until_;
  start(queued);
  clock_.sleep_until(queued.start);
  // A Ctrl-Break while we waited cut off both; the new tone starts now.
  if (sounding_until_ != queued.start + queued.length) {
    queued.start = clock_.now();
    start(queued);
  }
}

void Speaker::start(const Tone& tone) {
  platform_.start_tone(tone);
  sounding_until_ = tone.start + tone.length;
}

void Speaker::silence() {
  const TimePoint now = clock_.now();
  if (now < sounding_until_) {
    platform_.silence(now);
    sounding_until_ = now;
  }
}

}  // namespace tp
