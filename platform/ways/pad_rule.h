#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "services/game_time.h"
#include "services/key_string.h"
#include "services/read_mode.h"

namespace tp {

// The buttons of a game controller the game answers to, named as on the
// common pads (A at the bottom of the four, B at the right).
enum class PadButton { a, b, back, start, up, down, left, right };

// What a pad's touch gives the machine: keys to type, as a keyboard would
// type them, and whether the player asked for the pause (Start, as Alt+P).
struct PadDoes {
  std::vector<KeyString> keys;
  bool toggle_pause = false;
  bool operator==(const PadDoes&) const = default;
};

// How a game controller plays the game, the one rule of the window and of
// the page. The pad only ever types the keys a player would type, so a game
// played with it records and replays as one played on the keyboard:
// - in play the D-pad and the left stick steer (the stick beyond a dead
//   zone, by its main direction), and Back held for half a second is Q, so
//   that a brush does not end a maze;
// - A is Y at a yes/no question and Space, the any key, elsewhere; B is N;
// - at a letter menu up and down move a choice among the letters the menu
//   takes, starting at its first letter each time the menu waits, and A
//   takes it as that letter;
// - Start pauses and goes on, as Alt+P.
// Times are the machine's real times.
class PadRule {
 public:
  static constexpr Duration kBackHeldFor = std::chrono::milliseconds(500);
  // Of the stick's full throw, either way.
  static constexpr double kDeadZone = 0.4;

  // The game reads something else from now on.
  void reading(const ReadMode& mode);
  PadDoes button(PadButton button, bool pressed, TimePoint real);
  // The left stick, each axis from -1 (left, up) to 1 (right, down).
  PadDoes stick(double x, double y, TimePoint real);
  // Back held long enough; when it is next due, see next_due().
  PadDoes tick(TimePoint real);
  TimePoint next_due() const;
  // Every button and the stick let go at once, as when the pad goes away:
  // nothing stays held.
  void let_go();

  bool in_play() const { return mode_.kind == ReadMode::Kind::play; }
  // The letter a menu would take now, while one waits.
  std::optional<ReadMode::Choice> choice() const;
  // The choice in a few words beside the picture: "level C ROAMER", "maze Z
  // MULTI-LEVEL MAZE"; empty when no menu waits.
  std::string choice_words() const;

 private:
  enum Direction { none = -1, up, down, left, right };

  Direction direction() const;
  // The direction changed: a key in play, a step of the choice at a menu.
  PadDoes follow_direction();

  ReadMode mode_;
  std::size_t chosen_ = 0;
  // The D-pad's buttons held, the last pressed first.
  std::vector<Direction> pad_held_;
  Direction stick_ = none;
  Direction shown_ = none;
  std::optional<TimePoint> back_since_;
};

}  // namespace tp
