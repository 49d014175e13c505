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

void ToneTimeline::cut(TimePoint at) {
  for (Tone& tone : tones_) {
    if (tone.start < at) end_at(tone, at);
  }
}

void ToneTimeline::forget_ended_by(TimePoint time) {
  std::erase_if(tones_, [time](const Tone& tone) { return tone.start + tone.length <= time; });
}

}  // namespace tp
