#include "platform/sdl/sound_device.h"

#include <SDL.h>

#include <chrono>
#include <stdexcept>
#include <utility>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sound_opener.h"
#include "platform/sound/volume.h"

namespace tp {
namespace {

// How long the machine waits at its start for the sound device.
constexpr std::chrono::milliseconds kFirstOpenWait{1000};

}  // namespace

SoundDevice::SoundDevice(const PausableClock& clock, std::function<TimePoint()> real_now, int volume, bool mute,
                         Report report)
    : clock_(clock), real_now_(std::move(real_now)), report_(std::move(report)), volume_(volume), mute_(mute) {}

SoundDevice::~SoundDevice() {
  audio_.reset();
  opener_.reset();
}

void SoundDevice::say(const std::string& line) {
  if (!line.empty() && report_) report_(line);
}

void SoundDevice::open_at_start() {
  if (mute_) return;
  open_if_due();
  if (opener_) opener_->wait(kFirstOpenWait);
  take_outcome();
}

bool SoundDevice::starting() const { return audio_ && !audio_->running(); }

void SoundDevice::set_volume(int volume, bool mute) {
  volume_ = volume;
  mute_ = mute;
  if (!mute_) open_if_due();
  if (audio_) audio_->set_wave_height(wave_height_of(volume_, mute_));
}

void SoundDevice::open_if_due() {
  take_outcome();
  if (mute_ || audio_ || !retry_.due(real_now_())) return;
  try_now();
}

void SoundDevice::try_now() {
  if (!opener_) {
    try {
      opener_ = std::make_unique<SoundOpener>();
    } catch (const std::runtime_error& failure) {
      // No thread to open it on: as a device that would not open.
      retry_.tried(real_now_());
      say(retry_.not_opened(failure.what()));
      return;
    }
  }
  if (opener_->start_try()) retry_.tried(real_now_());
}

void SoundDevice::take_outcome() {
  if (!opener_) return;
  std::optional<SoundOpener::Outcome> outcome = opener_->take_outcome();
  if (!outcome) return;
  if (!outcome->audio) {
    say(retry_.not_opened(outcome->failure));
    return;
  }
  audio_ = std::move(outcome->audio);
  audio_->start(wave_height_of(volume_, mute_), game_now());
  if (clock_.stopped()) audio_->pause(game_now());
  say(retry_.opened());
}

bool SoundDevice::take(const SDL_Event& event) {
  if (opener_ && event.type == opener_->outcome_event()) {
    take_outcome();
    return true;
  }
  switch (event.type) {
    case SDL_AUDIODEVICEREMOVED:
      // A sound device unplugged mid-game, or its sound server gone: the game
      // plays on silently, with the same timing, as if there had been none.
      if (!event.adevice.iscapture && audio_ && event.adevice.which == audio_->device()) {
        opener_->close_later(std::move(audio_));
        say(retry_.lost(real_now_()));
      }
      return true;
    case SDL_AUDIODEVICEADDED:
      // A device came while the game was silent: the default one may be
      // there now.
      if (!event.adevice.iscapture && !mute_) {
        take_outcome();
        if (!audio_) try_now();
      }
      return true;
    default:
      return false;
  }
}

void SoundDevice::pause(TimePoint at) {
  if (audio_) audio_->pause(at);
}

void SoundDevice::resume(TimePoint at) {
  if (audio_) audio_->resume(at);
}

// A tone is the time to try a device that is not there: the game goes on
// at once, and the tones after the device opens sound.
void SoundDevice::start_tone(const Tone& tone) {
  if (!audio_) open_if_due();
  if (audio_) audio_->start_tone(tone, game_now());
}

void SoundDevice::silence(TimePoint at) {
  if (audio_) audio_->silence(at);
}

}  // namespace tp
