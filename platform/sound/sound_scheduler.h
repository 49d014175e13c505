#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/sound/sample_clock.h"
#include "platform/sound/tone_synth.h"
#include "platform/sound/tone_timeline.h"
#include "services/platform.h"

namespace tp {

// The speaker's timeline put on a sound device's samples. The device renders
// ahead of what it plays, so game time "now" is placed a fixed lead ahead of
// the samples it has been given: a tone asked for now is still to come when
// the device renders it. Tones follow each other on the sample where the one
// before ends, as on the timeline. The game's clock and the device's may run
// at slightly different rates; they are tied together again only in a real
// silence, when nothing sounds and the next tone does not follow on from the
// last, and only when they have drifted further apart than a set limit.
//
// The same tones through a scheduler with no lead and no drift give the
// sound as the game's timeline has it: the headless WAV.
class SoundScheduler {
 public:
  struct Settings {
    int sample_rate = 48'000;
    double wave_height = kDefaultWaveHeight;  // as a fraction of full scale
    bool speaker_filter = true;
    std::int64_t lead_samples = 0;
    // How far the device may be off from the lead before a silence ties
    // the clocks again; none: they stay as first tied.
    std::optional<std::int64_t> drift_limit_samples;
  };

  // Ties game time `now` to the lead ahead of the device's first sample.
  SoundScheduler(Settings settings, TimePoint now);

  void start_tone(const Tone& tone, TimePoint now);
  // Cuts off the tone sounding at `at` and drops the tones queued after it.
  void silence(TimePoint at);
  // The game's clock stops at `at`: the device plays silence from there,
  // and the rest of the tone sounding then waits with the tones queued
  // after it. The game's sound stands still with its time.
  void pause(TimePoint at);
  // The game's clock goes on from `at`: tied again to the device's samples
  // with the lead, so the rest of the paused tone sounds first and the
  // waiting tones follow at their game times.
  void resume(TimePoint at);
  // The wave's height from the next sample rendered on; 0 is silence.
  void set_wave_height(double wave_height) { synth_.set_wave_height(wave_height); }

  // The device's next samples.
  void render(std::span<std::int16_t> out) { synth_.render(out); }
  std::int64_t samples_rendered() const { return synth_.samples_rendered(); }
  const SampleClock& clock() const { return clock_; }

 private:
  void tie(TimePoint now);
  void place(const Tone& tone);
  bool drifted(TimePoint now) const;

  Settings settings_;
  ToneSynth synth_;
  SampleClock clock_;
  // The tones that may still have to be placed again after a pause.
  ToneTimeline timeline_;
  bool paused_ = false;
};

}  // namespace tp
