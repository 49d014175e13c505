#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/sound/device_clock_fit.h"
#include "platform/sound/sample_clock.h"
#include "platform/sound/tone_synth.h"
#include "platform/sound/tone_timeline.h"
#include "services/platform.h"

namespace tp {

// The speaker's timeline put on a sound device's samples. The device renders
// ahead of what it plays, so game time "now" is placed a fixed lead ahead of
// the samples it has been given: a tone asked for now is still to come when
// the device renders it. Tones follow each other on the sample where the one
// before ends, as on the timeline. The game's clock and the device's run at
// slightly different rates: where its owner can read the device's own clock
// (`DeviceReading`), game time is tied to it again in every real silence,
// when nothing sounds and the next tone does not follow on from the last,
// and the samples run on at the device's rate from there.
//
// The same tones through a scheduler with no lead and no reading give the
// sound as the game's timeline has it: the headless WAV.
class SoundScheduler {
 public:
  struct Settings {
    int sample_rate = 48'000;
    double wave_height = kDefaultWaveHeight;  // as a fraction of full scale
    bool speaker_filter = true;
    std::int64_t lead_samples = 0;
  };

  // Ties game time `now` to the lead ahead of the device's first sample.
  SoundScheduler(Settings settings, TimePoint now);

  // `device`: where the device stands at game time `now` by its own clock,
  // if its owner can say; without it the clocks stay as they were tied.
  void start_tone(const Tone& tone, TimePoint now, std::optional<DeviceReading> device = std::nullopt);
  // Cuts off the tone sounding at `at` and drops the tones queued after it.
  void silence(TimePoint at);
  // The game's clock stops at `at`: the device plays silence from there,
  // and the rest of the tone sounding then waits with the tones queued
  // after it, as does a tone given in the pause.
  // The game's sound stands still with its time.
  void pause(TimePoint at);
  // The game's clock goes on from `at`: tied again to the device's samples
  // with the lead (to where the device stands, if `device` says), so the
  // rest of the paused tone sounds first and the waiting tones follow at
  // their game times.
  void resume(TimePoint at, std::optional<DeviceReading> device = std::nullopt);
  // The wave's height from the next sample rendered on; 0 is silence.
  void set_wave_height(double wave_height) { synth_.set_wave_height(wave_height); }

  // The device's next samples.
  void render(std::span<std::int16_t> out) { synth_.render(out); }
  std::int64_t samples_rendered() const { return synth_.samples_rendered(); }
  const SampleClock& clock() const { return clock_; }

 private:
  // Game time `now` the lead ahead of the device's sample: where it stands
  // by its clock, or else the next it renders.
  void tie(TimePoint now, std::optional<DeviceReading> device);
  void place(const Tone& tone);

  Settings settings_;
  ToneSynth synth_;
  SampleClock clock_;
  // The tones that may still have to be placed again after a pause.
  ToneTimeline timeline_;
  bool paused_ = false;
};

}  // namespace tp
