#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "platform/sound/volume.h"

namespace tp {

// Turns the speaker's tones into sound: the PC speaker's square wave at the
// timer's frequency, band-limited so high tones do not alias, through a
// gentle small-speaker filter. It knows only samples: where game time lies
// on them is the sound scheduler's `SampleClock`.
//
// Each output sample is the exact average of the square wave over its
// interval, which keeps the aliases of high tones far below hearing. A tone
// keeps its length in samples even when it is scheduled after its start
// has already been rendered: it then starts at once. Between tones the
// output is silence; the filter's short tail dies away to exact zeros.
class ToneSynth {
 public:
  struct Settings {
    int sample_rate = 48'000;
    // The square wave's amplitude as a fraction of full scale, 0 to 1
    // (`wave_height_of` a volume). The filter lets the edges of low tones
    // overshoot, up to twice this.
    double wave_height = kDefaultWaveHeight;
    // The small speaker: about a 120 Hz high-pass and a 4.5 kHz low-pass.
    // Off gives the plain band-limited square.
    bool speaker_filter = true;
  };

  explicit ToneSynth(Settings settings);

  // A tone of the timer's `divisor`: `length` samples from sample `start`.
  void schedule_samples(std::int64_t start, std::int64_t length, std::uint32_t divisor);
  // Cuts off whatever is sounding from that sample on and drops what follows.
  void silence_from(std::int64_t sample);
  // From the next sample rendered on; held within 0 to 1 like the setting.
  void set_wave_height(double wave_height);
  // Renders the next samples of the timeline.
  void render(std::span<std::int16_t> out);

  std::int64_t samples_rendered() const { return position_; }
  int sample_rate() const { return settings_.sample_rate; }
  // Nothing sounding and nothing to come.
  bool idle() const { return queue_.empty() || queue_.back().end <= position_; }

 private:
  // A tone on the sample clock: it sounds for samples [start, end).
  struct Scheduled {
    std::int64_t start = 0;
    std::int64_t end = 0;
    double cycles_per_sample = 0.0;
  };

  double next_wave_sample();
  // How many samples from here are sure to be silent: no tone and the
  // filter at rest.
  std::int64_t quiet_samples_ahead() const;
  double filter(double input);

  Settings settings_;
  std::int64_t position_ = 0;
  std::deque<Scheduled> queue_;
  // Where the wave is in its cycle, 0 to 1; it runs on from tone to tone
  // and starts again at 0 after a silence.
  double phase_ = 0.0;
  bool sounding_ = false;
  double high_pass_coefficient_ = 0.0;
  double low_pass_coefficient_ = 0.0;
  double high_pass_state_ = 0.0;
  double high_pass_input_ = 0.0;
  double low_pass_1_ = 0.0;
  double low_pass_2_ = 0.0;
};

}  // namespace tp
