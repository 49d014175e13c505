#pragma once

#include <cstdint>

#include "services/game_time.h"
#include "services/key_string.h"
#include "services/picture.h"
#include "services/read_mode.h"

namespace tp {

// One tone of the speaker, on the game's timeline.
struct Tone {
  int frequency_hz = 0;      // what the game asked for
  std::uint32_t divisor = 0; // the timer's divisor: the speaker sounds 1,193,180 Hz / divisor
  TimePoint start{};
  Duration length{};
};

// Keys come in from outside at any time; the keyboard service collects them.
class KeySink {
 public:
  virtual ~KeySink() = default;
  virtual void key_pressed(const KeyString& key) = 0;
  // Whether a key waits in the type-ahead: the machine lets the repeats of
  // a held key in only when none does.
  virtual bool has_waiting_key() const = 0;
};

// The only door to the outside world: the clock, the picture, the speaker and
// the keys. A backend may deliver keys to the sink only from inside its
// waits, so the game never sees a key arrive in the middle of a step.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual void attach(KeySink& keys, const PictureSource& picture) = 0;

  // The machine's one clock.
  virtual TimePoint now() = 0;
  // Sleeps (never spins) until the deadline.
  virtual void wait_until(TimePoint deadline) = 0;
  // Sleeps until at least one key has reached the sink.
  virtual void wait_for_key() = 0;

  virtual void start_tone(const Tone& tone) = 0;
  // Cuts off whatever the speaker is sounding at that time.
  virtual void silence(TimePoint at) = 0;

  virtual bool has_colour_graphics() = 0;

  // What the game reads from now on, until it tells another; a machine that
  // offers no other way of giving keys has nothing to do with it.
  virtual void reading(const ReadMode& mode) { static_cast<void>(mode); }
};

}  // namespace tp
