#pragma once

#include <SDL.h>

#include <optional>

#include "platform/sound/sound_scheduler.h"
#include "services/game_time.h"
#include "services/platform.h"

namespace tp {

// The speaker on the computer's sound device: the speaker's timeline put on
// the device's samples by the scheduler and rendered in SDL's audio thread.
// Game time "now" lies two buffers ahead of what the device has been given,
// so a tone asked for now is never already rendered; the clocks are tied
// together again only in a real silence after they have drifted apart.
class SdlAudio {
 public:
  // Opens the default sound device; throws std::runtime_error when there is none.
  SdlAudio(double volume, TimePoint now);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void start_tone(const Tone& tone, TimePoint now);
  void silence(TimePoint at);
  // The game's clock stops at game time `at`: the tone sounding then is cut
  // off for good, the tones queued after it wait for the clock to go on.
  void pause(TimePoint at);
  // The game's clock goes on from `at` (where it stopped): the waiting tones
  // sound at their game times.
  void resume(TimePoint at);
  // The wave's height, on the scale of the constructor's `volume`; from the
  // next buffer the device renders on.
  void set_volume(double wave_height);
  // The device's number in SDL's events, to tell when it goes away.
  SDL_AudioDeviceID device() const { return device_; }

 private:
  static void fill(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  std::optional<SoundScheduler> scheduler_;
};

}  // namespace tp
