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
// machine renders it up to the present in chunks of kChunk, waking for
// each while something sounds, and the page puts each chunk on its sound clock by the
// game time of its first sample, chunk after chunk sample to sample. The
// page's sound starts with the player's first key; tones before it are not
// heard.
//
// After a silence a fresh timeline starts at the game's present, so a quiet
// speaker renders nothing however long the game waits.
class WebSound {
 public:
  // While something sounds the machine hands over a chunk once this much is
  // due (and at a pause whatever is due), so a chunk's first sample is at
  // most this old when it arrives: the page's lead (kLeadSeconds in
  // page_sound.js) is longer by a margin for a late timer.
  static constexpr Duration kChunk = std::chrono::milliseconds(40);

  void start_tone(const Tone& tone, TimePoint now);
  void silence(TimePoint at, TimePoint now);
  // The game's clock stops at `at`, as in the window: the rest of the tone
  // sounding then and the tones queued after it wait for resume().
  void pause(TimePoint at);
  void resume(TimePoint at);
  // Renders the timeline up to now and hands it to the page, once at least
  // kChunk of it is due.
  void catch_up(TimePoint now);
  // When the next chunk is due while something sounds; kNever when quiet.
  TimePoint next_chunk_due(TimePoint now) const;
  // Whether anything sounds or is still to come.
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
