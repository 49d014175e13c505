#pragma once

#include <vector>

#include "services/platform.h"

namespace tp {

// The speaker's tones on the game's timeline, as the machine was given them:
// one after another, each with its start. A tone may be given before its
// start, while the one before still sounds.
class ToneTimeline {
 public:
  void add(const Tone& tone) { tones_.push_back(tone); }
  // Ctrl-Break: the tone sounding at `at` ends there and the ones still to
  // start after it never sound. A tone starting right at `at` is left with
  // no length.
  void silence(TimePoint at);
  // The clock stops at `at`: the tone sounding then is parted there, its
  // rest a tone of its own that starts at `at`, to sound when the clock
  // goes on; the ones still to start keep their times.
  void part(TimePoint at);
  // Lets go of the tones that ended by `time`.
  void forget_ended_by(TimePoint time);

  const std::vector<Tone>& tones() const { return tones_; }

 private:
  std::vector<Tone> tones_;
};

}  // namespace tp
