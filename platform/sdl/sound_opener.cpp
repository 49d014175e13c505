#include "platform/sdl/sound_opener.h"

#include <SDL.h>

#include <stdexcept>

#include "platform/sdl/quiet_stderr.h"

namespace tp {

SoundOpener::SoundOpener() : outcome_event_(SDL_RegisterEvents(1)) {
  // Started in the body, once every member is initialised, because work() uses the mutex and the
  // flags at once.
  thread_ = SDL_CreateThread(
      [](void* self) {
        static_cast<SoundOpener*>(self)->work();
        return 0;
      },
      "sound opener", this);
  if (thread_ == nullptr) throw std::runtime_error(SDL_GetError());
}

SoundOpener::~SoundOpener() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  SDL_WaitThread(thread_, nullptr);
  // A device opened but never taken closes before SDL's audio goes.
  outcome_.reset();
  if (audio_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOpener::start_try() {
  {
    std::lock_guard lock(mutex_);
    if (trying_) return false;
    trying_ = true;
    try_asked_ = true;
  }
  wake_.notify_one();
  return true;
}

std::optional<SoundOpener::Outcome> SoundOpener::take_outcome() {
  // Read without the mutex, so polling for an outcome that is not there takes no lock.
  if (!outcome_ready_.load(std::memory_order_acquire)) return std::nullopt;
  std::lock_guard lock(mutex_);
  std::optional<Outcome> taken = std::move(outcome_);
  outcome_.reset();
  outcome_ready_.store(false, std::memory_order_relaxed);
  trying_ = false;
  return taken;
}

void SoundOpener::wait(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  ended_.wait_for(lock, limit, [this] { return !trying_ || outcome_.has_value(); });
}

void SoundOpener::close_later(std::unique_ptr<SdlAudio> lost) {
  {
    std::lock_guard lock(mutex_);
    to_close_.push_back(std::move(lost));
  }
  wake_.notify_one();
}

void SoundOpener::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || try_asked_ || !to_close_.empty(); });
    std::vector<std::unique_ptr<SdlAudio>> closing = std::move(to_close_);
    to_close_.clear();
    // Once stopping, a try not yet begun is dropped, but lost devices are still closed.
    const bool try_now = try_asked_ && !stopping_;
    try_asked_ = false;
    // Closing and opening may take long; holding the mutex meanwhile would block the callers of
    // start_try() and close_later().
    lock.unlock();
    closing.clear();
    std::optional<Outcome> outcome;
    if (try_now) outcome = open();
    lock.lock();
    if (outcome) {
      outcome_ = std::move(outcome);
      outcome_ready_.store(true, std::memory_order_release);
      ended_.notify_all();
      // SDL_RegisterEvents gives this value when it has no event numbers left; the outcome can
      // still be polled.
      if (outcome_event_ != static_cast<std::uint32_t>(-1)) {
        SDL_Event ended{};
        ended.type = outcome_event_;
        SDL_PushEvent(&ended);
      }
    }
    // A device handed over while the mutex was released gets another round before the thread ends.
    if (stopping_ && to_close_.empty()) return;
  }
}

SoundOpener::Outcome SoundOpener::open() {
  QuietStderr quiet;
  if (!audio_up_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Outcome{nullptr, SDL_GetError()};
    audio_up_ = true;
    // SDL tells of every device it finds as its audio comes up; none is new.
    SDL_FlushEvent(SDL_AUDIODEVICEADDED);
  }
  try {
    return Outcome{std::make_unique<SdlAudio>(outcome_event_), {}};
  } catch (const std::runtime_error& failure) {
    return Outcome{nullptr, failure.what()};
  }
}

}  // namespace tp
