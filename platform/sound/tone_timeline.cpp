/*
 * Edits the tones in game time: a silence shortens or drops them, while parting splits one in two
 * and keeps its total length.
 */
#include "platform/sound/tone_timeline.h"

#include <algorithm>

namespace tp {
namespace {

void end_at(Tone& tone, TimePoint at) {
  if (tone.start <= at && at < tone.start + tone.length) tone.length = at - tone.start;
}

}  // namespace

void ToneTimeline::silence(TimePoint at) {
  std::erase_if(tones_, [at](const Tone& tone) { return tone.start > at; });
  for (Tone& tone : tones_) end_at(tone, at);
}

void ToneTimeline::part(TimePoint at) {
  for (std::size_t i = 0; i < tones_.size(); ++i) {
    Tone& tone = tones_[i];
    const TimePoint end = tone.start + tone.length;
    // Strict at both ends, so neither piece is empty: 0 to 100 ms parted at 40 gives 0 to 40 and
    // 40 to 100.
    if (tone.start < at && at < end) {
      Tone rest = tone;
      rest.start = at;
      rest.length = end - at;
      tone.length = at - tone.start;
      // Inserting invalidates `tone`, so it is shortened first and the loop ends here.
      tones_.insert(tones_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
      return;
    }
  }
}

void ToneTimeline::forget_ended_by(TimePoint time) {
  std::erase_if(tones_, [time](const Tone& tone) { return tone.start + tone.length <= time; });
}

}  // namespace tp
