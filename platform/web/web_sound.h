#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "services/game_time.h"
#include "services/platform.h"
#include "services/tone_synth.h"

namespace tp {

// The speaker in a web page: the synth renders the timeline up to the
// present, and the page plays each rendered chunk a fixed lead later on its
// sound clock, chunk after chunk sample to sample. The page's sound starts
// with the player's first key; tones before it are not heard.
//
// After a silence the synth starts a fresh timeline, tied to the sound clock
// anew, so a quiet speaker renders nothing however long the game waits.
class WebSound {
 public:
  // The synth renders the timeline only up to this long before now: the
  // game hands a tone over when its wait for it has ended, and the page's
  // timers end waits a little late. A tone handed over later than this
  // starts late by the difference, at once, and keeps its whole length.
  static constexpr Duration kHold = std::chrono::milliseconds(15);
  // A tone sounds this long after its game time, as long as the machine
  // renders at least every kRefill while something sounds.
  static constexpr Duration kLead = std::chrono::milliseconds(70);
  static constexpr Duration kRefill = std::chrono::milliseconds(20);

  void start_tone(const Tone& tone, TimePoint now);
  void silence(TimePoint at, TimePoint now);
  // Renders the timeline up to kHold before now and hands it to the page.
  void catch_up(TimePoint now);
  // Whether anything sounds or is still to come: then the machine must
  // render again within kRefill.
  bool sounding() const;

 private:
  static constexpr std::size_t kBlockSamples = 1024;

  bool open(TimePoint now);
  void start_timeline(TimePoint now);

  std::optional<ToneSynth> synth_;
  ToneSynth::Settings settings_;
  int timeline_ = 0;
  // The last rendered block was all silence.
  bool quiet_ = true;
  std::array<std::int16_t, kBlockSamples> block_{};
};

}  // namespace tp
