#include "platform/sdl/sdl_audio.h"

#include <chrono>
#include <span>
#include <stdexcept>
#include <string>

namespace tp {
namespace {

constexpr int kWantedRate = 48'000;
// About 21 ms at 48 kHz. Smaller buffers wake the audio thread so often that
// a key wait costs more than 1% of a core in it alone.
constexpr Uint16 kWantedBufferSamples = 1024;
// Game time "now" lies this many buffers ahead of what the device has been
// given: the device renders up to a buffer before it plays it, and a second
// buffer leaves room for its callbacks to come late.
constexpr int kLeadBuffers = 2;

// The steady clock the device's callbacks are timed on.
TimePoint steady_now() { return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch()); }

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

}  // namespace

SdlAudio::SdlAudio(std::uint32_t wake_event) : wake_event_(wake_event) {
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kWantedBufferSamples;
  wanted.callback = &SdlAudio::fill;
  wanted.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained_,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) throw std::runtime_error(SDL_GetError());
}

SdlAudio::~SdlAudio() { SDL_CloseAudioDevice(device_); }

void SdlAudio::start(double wave_height, TimePoint now) {
  const std::int64_t buffer = obtained_.samples;
  SoundScheduler::Settings settings;
  settings.sample_rate = obtained_.freq;
  settings.wave_height = wave_height;
  settings.lead_samples = kLeadBuffers * buffer;
  {
    DeviceLock lock(device_);
    scheduler_.emplace(settings, now);
    device_clock_.emplace(obtained_.freq);
  }
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::fill(void* self, Uint8* stream, int length) {
  auto& audio = *static_cast<SdlAudio*>(self);
  audio.device_clock_->observe(steady_now(), audio.scheduler_->samples_rendered());
  audio.scheduler_->render(std::span(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2));
  if (!audio.told_running_ && audio.device_clock_->running()) {
    audio.told_running_ = true;
    if (audio.wake_event_ == static_cast<std::uint32_t>(-1)) return;  // SDL had no event type to spare
    SDL_Event event{};
    event.type = audio.wake_event_;
    SDL_PushEvent(&event);
  }
}

std::optional<DeviceReading> SdlAudio::reading() const {
  if (std::optional<DeviceReading> reading = device_clock_->reading_at(steady_now())) return reading;
  // Not yet begun: its first callback renders from where it stands.
  return DeviceReading{scheduler_->samples_rendered(), static_cast<double>(obtained_.freq)};
}

bool SdlAudio::running() const {
  DeviceLock lock(device_);
  return device_clock_ && device_clock_->running();
}

void SdlAudio::start_tone(const Tone& tone, TimePoint now) {
  DeviceLock lock(device_);
  scheduler_->start_tone(tone, now, reading());
}

void SdlAudio::silence(TimePoint at) {
  DeviceLock lock(device_);
  scheduler_->silence(at);
}

void SdlAudio::pause(TimePoint at) {
  DeviceLock lock(device_);
  scheduler_->pause(at);
}

void SdlAudio::resume(TimePoint at) {
  DeviceLock lock(device_);
  scheduler_->resume(at, reading());
}

void SdlAudio::set_wave_height(double wave_height) {
  DeviceLock lock(device_);
  scheduler_->set_wave_height(wave_height);
}

}  // namespace tp
