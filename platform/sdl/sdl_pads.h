#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/ways/pad_rule.h"
#include "services/game_time.h"
#include "services/read_mode.h"

union SDL_Event;
struct _SDL_GameController;

namespace tp {

// The game controllers of the window's machine, those there at the start
// and those plugged in later, by SDL's own mappings and those the player
// gives in SDL_GAMECONTROLLERCONFIG or a file named by
// SDL_GAMECONTROLLERCONFIG_FILE (SDL reads both). What a pad does to the
// game is PadRule's; a pad that goes away in play leaves nothing held and
// stops the game until a pad comes again.
class SdlPads {
 public:
  // Brings SDL's game controllers up; without them the machine has no pads.
  SdlPads();
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  void reading(const ReadMode& mode) { rule_.reading(mode); }
  // What SDL's event does, when it is a pad's; `real` the machine's time.
  std::optional<PadDoes> take(const SDL_Event& event, TimePoint real);
  // Back held long enough, once it is due.
  PadDoes tick(TimePoint real) { return rule_.tick(real); }
  TimePoint next_due() const { return rule_.next_due(); }

  bool any() const { return !open_.empty(); }
  // A pad went away in play and none has come since.
  bool missing() const { return missing_; }
  // A letter menu's choice in a few words, while a pad is there to make it.
  std::string choice_words() const { return any() ? rule_.choice_words() : std::string(); }

 private:
  void open(int device_index);
  void close(int instance);

  bool up_ = false;
  PadRule rule_;
  std::map<int, _SDL_GameController*> open_;
  bool missing_ = false;
};

}  // namespace tp
