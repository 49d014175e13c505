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
// machine renders it up to the present at its waits, in chunks of at least
// kShortestChunk, and the page puts each chunk on its sound clock by the
// game time of its first sample, chunk after chunk sample to sample. The
// page's sound starts with the player's first key; tones before it are not
// heard.
//
// After a silence a fresh timeline starts at the game's present, so a quiet
// speaker renders nothing however long the game waits.
class WebSound {
 public:
  // While something sounds the machine renders at least every kRefill, and
  // hands over no chunk shorter than kShortestChunk but at a pause: the
  // page's lead (page_sound.js) covers both.
  static constexpr Duration kRefill = std::chrono::milliseconds(20);
  static constexpr Duration kShortestChunk = std::chrono::milliseconds(15);

  void start_tone(const Tone& tone, TimePoint now);
  void silence(TimePoint at, TimePoint now);
  // The game's clock stops at `at`, as in the window: the tone sounding
  // then is cut off for good, the tones queued after it wait for resume().
  void pause(TimePoint at);
  void resume(TimePoint at);
  // Renders the timeline up to now and hands it to the page, once at least
  // kShortestChunk of it is due.
  void catch_up(TimePoint now);
  // Whether anything sounds or is still to come: then the machine must
  // render again within kRefill.
  bool sounding(TimePoint now) const;

 private:
  // Room for the longest chunk a wait hands over, a few refills at 48 kHz.
  static constexpr std::size_t kBlockSamples = 8192;

  bool open(TimePoint now);
  void start_timeline(TimePoint now);
  void render_until(TimePoint now, std::int64_t shortest_samples);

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
