#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/pause_rule.h"
#include "platform/report.h"
#include "platform/sdl/sound_retry.h"
#include "services/game_time.h"
#include "services/platform.h"

union SDL_Event;

namespace tp {

class SdlAudio;
class SoundOpener;

// The window's sound device from its first try to its closing. Without a
// device the game runs on silently with the same timing, after one line to
// the report; the device is tried again when SDL sees one come, or at a tone
// a few seconds after the last try, and the sound goes on from the next tone
// with one more line. A muted run opens nothing until the sound is turned on.
//
// It keeps to the game's clock, which its owner stops and lets go on; made
// once SDL is up, and gone before SDL goes.
class SoundDevice {
 public:
  // `real_now` gives the real time since the window opened, the time of the
  // tries; `clock` turns it into the game's time, the time of the tones.
  // `volume` and `mute` as in set_volume; nothing is tried yet.
  SoundDevice(const PausableClock& clock, std::function<TimePoint()> real_now, int volume, bool mute, Report report);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Tries the device and waits a moment for it, so that the first tones
  // sound; a device that takes longer joins the game when it comes.
  void open_at_start();
  // The loudness the player set, 0 to 100, and whether the sound is off.
  // Turning it on is a time to try a device that is not there.
  void set_volume(int volume, bool mute);
  bool has_sound() const { return audio_ != nullptr; }
  // Whether a device is open but does not run yet: the tones given now
  // would sound late, by however long it takes to get going.
  bool starting() const;

  // Starts the device of an ended try, or tells why there is none.
  void take_outcome();
  // Takes SDL's events about sound devices; whether `event` was one.
  bool take(const SDL_Event& event);

  // The game's clock stopped or went on at game time `at`.
  void pause(TimePoint at);
  void resume(TimePoint at);
  void start_tone(const Tone& tone);
  void silence(TimePoint at);

 private:
  TimePoint game_now() const { return clock_.game_time(real_now_()); }
  // Tries the device if it is wanted, not there and a try is due.
  void open_if_due();
  // Starts a try on the opener's thread, unless one is under way.
  void try_now();
  void say(const std::string& line);

  const PausableClock& clock_;
  std::function<TimePoint()> real_now_;
  Report report_;
  int volume_ = 0;
  bool mute_ = true;
  SoundRetry retry_;
  // Made at the first try: a muted run opens nothing. Declared before the
  // device, which closes first.
  std::unique_ptr<SoundOpener> opener_;
  std::unique_ptr<SdlAudio> audio_;
};

}  // namespace tp
