/*
 * Schedules every tone on one synthesizer up front, fixes the length in samples from the latest
 * end, then hands the sound out in pieces.
 */
#include "app/sound_track.h"

#include <algorithm>

namespace tp {

ToneSynth::Settings SoundTrack::settings() {
  ToneSynth::Settings settings;
  settings.sample_rate = kSampleRate;
  return settings;
}

SoundTrack::SoundTrack(const std::vector<Tone>& tones, TimePoint end) : synth_(settings()) {
  TimePoint last = end;
  for (const Tone& tone : tones) {
    synth_.schedule(tone);
    last = std::max(last, tone.start + tone.length);
  }
  // A negative position would turn into a huge unsigned length, hence the floor of 0.
  length_ = static_cast<std::uint64_t>(std::max<std::int64_t>(synth_.sample_at(last), 0));
}

std::size_t SoundTrack::render(std::span<std::int16_t> out) {
  // Cut to what is left, so a call after the last sample gives 0.
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - rendered()));
  synth_.render(out.first(count));
  return count;
}

}  // namespace tp
