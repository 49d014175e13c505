/*
 * One flag decides whether there is news: it is set when silence is announced and cleared when
 * sound returns, so repeated failures give empty strings.
 */
#include "platform/sdl/sound_retry.h"

namespace tp {

std::string SoundRetry::lost(TimePoint real) {
  tried(real);
  silence_said_ = true;
  return "the sound device went away; the game plays on silently";
}

std::string SoundRetry::opened() {
  if (!silence_said_) return {};
  silence_said_ = false;
  return "the sound is back";
}

std::string SoundRetry::not_opened(const std::string& reason) {
  if (silence_said_) return {};
  silence_said_ = true;
  return "no sound device (" + reason + "); the game plays on silently";
}

}  // namespace tp
