#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "services/game_time.h"
#include "services/platform.h"

namespace tp {

// Turns the speaker's tones into sound: the PC speaker's square wave at the
// timer's frequency, band-limited so high tones do not alias, through a
// gentle small-speaker filter. Sample k of the output belongs to game time
// origin + k / sample_rate.
class ToneSynth {
 public:
  struct Settings {
    int sample_rate = 48'000;
    double volume = 0.25;  // of full scale
    TimePoint origin{};
  };

  explicit ToneSynth(Settings settings);

  void schedule(const Tone& tone);
  // Cuts off whatever is sounding from that time on.
  void silence_at(TimePoint at);
  // Renders the next samples of the timeline.
  void render(std::span<std::int16_t> out);

  std::int64_t samples_rendered() const { return position_; }

 private:
  Settings settings_;
  std::int64_t position_ = 0;
  struct Private;
  // Implementation state lives in tone_synth.cpp.
  std::deque<Tone> queue_;
  double phase_ = 0.0;
  std::uint32_t last_divisor_ = 0;
  double high_pass_state_ = 0.0;
  double high_pass_input_ = 0.0;
  double low_pass_1_ = 0.0;
  double low_pass_2_ = 0.0;
};

}  // namespace tp
