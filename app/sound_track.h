#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "services/platform.h"
#include "services/tone_synth.h"

namespace tp {

// The sound of a whole run on the game's timeline from time 0: every tone
// where it sounded, silence between them, up to `end` or to the end of the
// last tone if that sounds on past it. Rendered piece by piece, so a long
// run never has to sit in memory whole.
class SoundTrack {
 public:
  static constexpr int kSampleRate = 48'000;

  SoundTrack(const std::vector<Tone>& tones, TimePoint end);

  std::uint64_t length() const { return length_; }
  std::uint64_t rendered() const { return static_cast<std::uint64_t>(synth_.samples_rendered()); }
  // The next samples, at most `out.size()`; how many were rendered.
  std::size_t render(std::span<std::int16_t> out);

 private:
  static ToneSynth::Settings settings();

  ToneSynth synth_;
  std::uint64_t length_ = 0;
};

}  // namespace tp
