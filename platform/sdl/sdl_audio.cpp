#include "platform/sdl/sdl_audio.h"

#include <span>
#include <stdexcept>
#include <string>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tp {
namespace {

constexpr int kWantedRate = 48'000;
// About 21 ms at 48 kHz: a tone starts within that of its time. Smaller
// buffers wake the audio thread so often that a key wait costs more than 1%
// of a core in it alone.
constexpr Uint16 kWantedBufferSamples = 1024;

// Holds the device locked against its audio thread.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

// The sound libraries under SDL write their own complaints to stderr when
// there is no sound card; the machine says it once, in one line, itself.
class QuietStderr {
 public:
#if defined(__unix__)
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int nowhere = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
#endif
};

Duration samples_to_duration(std::int64_t samples, int rate) {
  return Duration{samples * 1'000'000'000 / rate};
}

}  // namespace

SdlAudio::SdlAudio(double volume, TimePoint now) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw std::runtime_error(SDL_GetError());
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kWantedBufferSamples;
  wanted.callback = &SdlAudio::fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw std::runtime_error(reason);
  }
  sample_rate_ = obtained.freq;
  buffer_samples_ = obtained.samples;
  ToneSynth::Settings settings;
  settings.sample_rate = sample_rate_;
  // A device opened silent can be turned up later.
  constexpr double kHeightForSilence = 0.5;
  synth_height_ = volume > 0 ? volume : kHeightForSilence;
  gain_ = volume / synth_height_;
  settings.volume = synth_height_;
  synth_.emplace(settings);
  // Sample 0 belongs to the game time at which the device starts.
  shift_ = now;
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::fill(void* self, Uint8* stream, int length) {
  auto& audio = *static_cast<SdlAudio*>(self);
  const std::span samples(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2);
  audio.synth_->render(samples);
  if (audio.gain_ == 1.0) return;
  for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(sample * audio.gain_);
}

void SdlAudio::start_tone(const Tone& tone, TimePoint now) {
  DeviceLock lock(device_);
  if (synth_->idle()) {
    const std::int64_t ahead = synth_->sample_at(on_sample_clock(now)) - synth_->samples_rendered();
    // The device renders a buffer ahead, so a tone due now is normally up to
    // a buffer late and starts at once. The device's clock runs at its own
    // pace; when the two have drifted further apart, a quiet speaker lets
    // them be tied together again without a tone noticing.
    if (ahead < -buffer_samples_ || ahead > buffer_samples_) {
      shift_ = now - samples_to_duration(synth_->samples_rendered(), sample_rate_);
    }
  }
  Tone on_device = tone;
  on_device.start = on_sample_clock(tone.start);
  synth_->schedule(on_device);
}

void SdlAudio::silence(TimePoint at) {
  DeviceLock lock(device_);
  synth_->silence_at(on_sample_clock(at));
}

void SdlAudio::pause(TimePoint at) { silence(at); }

void SdlAudio::resume(TimePoint) {}

void SdlAudio::set_volume(double wave_height) {
  DeviceLock lock(device_);
  gain_ = wave_height / synth_height_;
}

}  // namespace tp
