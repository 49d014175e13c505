#include "platform/sound/sample_clock.h"

#include <algorithm>

namespace tp {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

std::int64_t samples_in(Duration duration, int rate) {
  const std::int64_t nanoseconds = duration.count();
  if (nanoseconds < 0) return -samples_in(-duration, rate);
  // Far beyond any run's length: keeps the products inside 64 bits.
  constexpr std::int64_t kLongest = std::int64_t{1} << 40;
  const std::int64_t seconds = std::min(nanoseconds / kNanosecondsPerSecond, kLongest);
  const std::int64_t rest = nanoseconds % kNanosecondsPerSecond;
  return seconds * rate + (rest * rate + kNanosecondsPerSecond / 2) / kNanosecondsPerSecond;
}

}  // namespace tp
