#pragma once

#include "play/game_state.h"
#include "services/services.h"

namespace tp {

// The check for a colour display, the colour question and the graphics
// screen. On a monochrome display it shows the refusal, waits for a key and
// ends the program; otherwise `background_colour` and `palette_number` hold
// the answer and the graphics screen is up.
void set_up_display(GameState& game, Services& services);

// The background and palette each answer to the colour question gives.
// Both draw the game in cyan, magenta and white: palette 7 counts as
// palette 1, so only the background differs.
struct DisplayChoice {
  int background_colour;
  int palette_number;
};
inline constexpr DisplayChoice kColourMonitor{1, 1};
inline constexpr DisplayChoice kOtherMonitor{0, 7};

// The graphics screen, cleared, with the background and palette given.
void set_up_graphics_screen(Services& services, int background_colour, int palette_number);

}  // namespace tp
