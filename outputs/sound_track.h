#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/sound/sound_scheduler.h"
#include "services/platform.h"

namespace tp {

// The sound of a whole run on the game's timeline from time 0: every tone
// where it sounded, silence between them, up to `end` or to the end of the
// last tone if that sounds on past it. Rendered piece by piece, so a long
// run never has to sit in memory whole. It goes through the same scheduler
// as the sound device, with no lead and a clock that never drifts: what the
// device must sound like.
class SoundTrack {
 public:
  static constexpr int kSampleRate = 48'000;

  SoundTrack(const std::vector<Tone>& tones, TimePoint end);

  std::uint64_t length() const { return length_; }
  std::uint64_t rendered() const { return static_cast<std::uint64_t>(scheduler_.samples_rendered()); }
  // The next samples, at most `out.size()`; how many were rendered.
  std::size_t render(std::span<std::int16_t> out);

 private:
  static SoundScheduler::Settings settings();

  SoundScheduler scheduler_;
  std::uint64_t length_ = 0;
};

}  // namespace tp
