#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/sound/device_clock_fit.h"
#include "platform/sound/sound_scheduler.h"
#include "services/game_time.h"
#include "services/platform.h"

namespace tp {

// The speaker on the computer's sound device: the speaker's timeline put on
// the device's samples by the scheduler and rendered in SDL's audio thread.
// Game time "now" lies two buffers ahead of where the device stands, so a
// tone asked for now is never already rendered; in every real silence the
// clocks are tied together again by the device's own clock, read from the
// steady times of its callbacks.
//
// Until its first callback a device stands at its first sample. Once its
// callbacks keep to its rate it runs, and says so by an SDL event of type
// `wake_event`, which wakes a wait that sleeps on SDL's events.
//
// It is opened wherever SDL's audio was brought up (the opener's thread) and
// plays once started on the game's thread; every other call comes after that.
class SdlAudio {
 public:
  // Opens the default sound device, silent until started; throws
  // std::runtime_error when there is none. SDL's audio must be up.
  explicit SdlAudio(std::uint32_t wake_event);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Ties game time `now` to the device's next samples and lets it play.
  // `now` is taken after the device opened, however long that took.
  void start(double wave_height, TimePoint now);
  void start_tone(const Tone& tone, TimePoint now);
  void silence(TimePoint at);
  // The game's clock stops at game time `at`: the rest of the tone sounding
  // then and the tones queued after it wait for the clock to go on.
  void pause(TimePoint at);
  // The game's clock goes on from `at` (where it stopped): the rest of the
  // paused tone sounds, and the waiting tones at their game times.
  void resume(TimePoint at);
  // The wave's height, as `start` takes it; from the next buffer the device
  // renders on.
  void set_wave_height(double wave_height);
  // Whether the device runs: its callbacks come at its rate.
  bool running() const;
  // The device's number in SDL's events, to tell when it goes away.
  SDL_AudioDeviceID device() const { return device_; }

 private:
  static void fill(void* self, Uint8* stream, int length);
  // Where the device stands now by its callbacks.
  std::optional<DeviceReading> reading() const;

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec obtained_{};
  std::optional<SoundScheduler> scheduler_;
  std::optional<DeviceClockFit> device_clock_;
  std::uint32_t wake_event_;
  // Whether the event that says it runs was sent.
  bool told_running_ = false;
};

}  // namespace tp
