#pragma once

#include <chrono>
#include <cstdint>

namespace tp {

// Game time: how long the machine has been running, on its one clock.
using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::nanoseconds;

constexpr TimePoint kNever = TimePoint::max();

inline double to_seconds(Duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace tp
