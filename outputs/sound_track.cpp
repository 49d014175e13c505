/*
 * Queues every tone up front, then renders samples on demand up to a length fixed at construction.
 */
#include "outputs/sound_track.h"

#include <algorithm>

namespace tp {

SoundScheduler::Settings SoundTrack::settings() {
  SoundScheduler::Settings settings;
  settings.sample_rate = kSampleRate;
  return settings;
}

SoundTrack::SoundTrack(const std::vector<Tone>& tones, TimePoint end) : scheduler_(settings(), TimePoint{0}) {
  TimePoint last = end;
  for (const Tone& tone : tones) {
    scheduler_.start_tone(tone, tone.start);
    last = std::max(last, tone.start + tone.length);
  }
  // A negative index would turn into a huge unsigned length, so it is raised to 0.
  length_ = static_cast<std::uint64_t>(std::max<std::int64_t>(scheduler_.clock().sample_at(last), 0));
}

std::size_t SoundTrack::render(std::span<std::int16_t> out) {
  // With 100 samples left and room for 512, this gives 100; once rendered() reaches length_, 0.
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - rendered()));
  scheduler_.render(out.first(count));
  return count;
}

}  // namespace tp
