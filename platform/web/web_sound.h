#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/sound/sound_scheduler.h"
#include "services/game_time.h"
#include "services/platform.h"

namespace tp {

// The speaker in a web page. The sound scheduler puts the speaker's timeline
// on samples, each tone on the sample where the one before ends; the
// machine renders it up to the present at every wait, and the page plays
// each rendered chunk a fixed lead later on its sound clock, chunk after
// chunk sample to sample. The page's sound starts with the player's first
// key; tones before it are not heard.
//
// After a silence a fresh timeline starts, tied to the sound clock anew, so
// a quiet speaker renders nothing however long the game waits.
class WebSound {
 public:
  // A tone sounds this long after its game time, as long as the machine
  // renders at least every kRefill while something sounds.
  static constexpr Duration kLead = std::chrono::milliseconds(60);
  static constexpr Duration kRefill = std::chrono::milliseconds(20);

  void start_tone(const Tone& tone, TimePoint now);
  void silence(TimePoint at, TimePoint now);
  // The game's clock stops at `at`, as in the window: the rest of the tone
  // sounding then and the tones queued after it wait for resume().
  void pause(TimePoint at);
  void resume(TimePoint at);
  // Renders the timeline up to now and hands it to the page.
  void catch_up(TimePoint now);
  // Whether anything sounds or is still to come: then the machine must
  // render again within kRefill.
  bool sounding(TimePoint now) const;

 private:
  static constexpr std::size_t kBlockSamples = 1024;

  bool open(TimePoint now);
  void start_timeline(TimePoint now);

  SoundScheduler::Settings settings_;
  std::optional<SoundScheduler> scheduler_;
  int timeline_ = 0;
  // When the last tone handed over ends.
  TimePoint sounding_until_{};
  // The last rendered block was all silence.
  bool quiet_ = true;
  std::array<std::int16_t, kBlockSamples> block_{};
};

}  // namespace tp
