#pragma once

#include <algorithm>

namespace tp {

// The player's volume is a whole number from 0 to 100, in straight
// proportion to the wave's height: 100 is half of full scale, as loud as the
// speaker filter's overshoot allows without clipping. Every machine and the
// headless WAV sound at the default unless the player says otherwise.
namespace volume_scale {
inline constexpr int kLeast = 0;
inline constexpr int kMost = 100;
inline constexpr int kDefault = 50;

constexpr int within(int volume) { return std::clamp(volume, kLeast, kMost); }
}  // namespace volume_scale

// The square wave's height as a fraction of full scale for a volume; muted
// is silence.
constexpr double wave_height_of(int volume, bool mute) {
  constexpr double kLoudest = 0.5;
  return mute ? 0.0 : kLoudest * volume_scale::within(volume) / volume_scale::kMost;
}

inline constexpr double kDefaultWaveHeight = wave_height_of(volume_scale::kDefault, false);

}  // namespace tp
