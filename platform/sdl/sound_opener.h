#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/sdl_audio.h"

namespace tp {

// Brings SDL's audio up and opens the sound device on a thread of its own:
// the sound libraries may take long to fail (a sound server that hangs keeps
// a try waiting half a minute), and the game never waits on the sound. Lost
// devices are closed there too, since closing one waits for its audio thread.
// SDL's audio stays up from the first time it comes up, so that SDL can tell
// when a new device comes. An ended try puts an event of its own in SDL's
// queue, which wakes a wait that sleeps on SDL's events; a device it opened
// puts the same when it runs.
class SoundOpener {
 public:
  struct Outcome {
    std::unique_ptr<SdlAudio> audio;  // opened, to be started
    std::string failure;              // why not, when there is no audio
  };

  SoundOpener();
  // Waits for the work under way, then lets SDL's audio go.
  ~SoundOpener();
  SoundOpener(const SoundOpener&) = delete;
  SoundOpener& operator=(const SoundOpener&) = delete;

  // Starts a try, unless one has been started and its outcome not yet
  // taken; whether it started one.
  bool start_try();
  // The ended try's outcome, once; nothing while it is under way.
  std::optional<Outcome> take_outcome();
  // Waits at most `limit` for the try under way to end.
  void wait(std::chrono::milliseconds limit);
  void close_later(std::unique_ptr<SdlAudio> lost);
  // The type of the event that says a try has ended, or a device runs.
  std::uint32_t outcome_event() const { return outcome_event_; }

 private:
  void work();
  Outcome open();

  std::uint32_t outcome_event_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  bool try_asked_ = false;
  bool stopping_ = false;
  bool trying_ = false;
  std::optional<Outcome> outcome_;
  // Set with the outcome: the game's thread looks at it at every wait.
  std::atomic<bool> outcome_ready_ = false;
  std::vector<std::unique_ptr<SdlAudio>> to_close_;
  // Only the opener's thread touches SDL's audio.
  bool audio_up_ = false;
  // An SDL thread, not a std::thread: SDL keeps its error texts per thread
  // and frees them only for threads it made.
  SDL_Thread* thread_ = nullptr;
};

}  // namespace tp
