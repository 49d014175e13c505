#pragma once

#include <SDL.h>

#include <optional>

#include "services/game_time.h"
#include "services/platform.h"
#include "services/tone_synth.h"

namespace tp {

// The speaker on the computer's sound device: tones rendered by the synth in
// SDL's audio thread. The game's clock and the device's sample clock are
// tied together when the device starts and again whenever the speaker is
// quiet and the two have drifted more than a buffer apart.
class SdlAudio {
 public:
  // Opens the default sound device; throws std::runtime_error when there is none.
  SdlAudio(double volume, TimePoint now);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void start_tone(const Tone& tone, TimePoint now);
  void silence(TimePoint at);
  // The game's clock stops at `at`: what is sounding is cut off.
  void pause(TimePoint at);
  // The game's clock goes on from `at`.
  void resume(TimePoint at);
  // The wave's height as a fraction of full scale; 0 is silent.
  void set_volume(double wave_height);
  // The device's number in SDL's events, to tell when it goes away.
  SDL_AudioDeviceID device() const { return device_; }

 private:
  static void fill(void* self, Uint8* stream, int length);
  // Sample time for a game time.
  TimePoint on_sample_clock(TimePoint game_time) const { return game_time - shift_; }

  SDL_AudioDeviceID device_ = 0;
  int sample_rate_ = 0;
  int buffer_samples_ = 0;
  std::optional<ToneSynth> synth_;
  Duration shift_{};
  // The synth renders at one height; the device scales it to the volume set.
  double synth_height_ = 0.0;
  double gain_ = 1.0;
};

}  // namespace tp
