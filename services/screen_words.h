#pragma once

#include <optional>
#include <string>

#include "services/screen.h"

namespace tp {

// The character a cell of the screen shows: on the text screen the one it
// stores; on the graphics screen the one whose glyph its pixels draw, in the
// texts' colour (3) on the floor (0). Nothing when a graphics cell holds
// anything else (walls, the ball, the goal).
std::optional<unsigned char> shown_character(const Screen& screen, int row, int column);

// The words the screen shows, as plain text for a reader: each row's
// characters with its blanks at both ends cut and a run of blanks as one,
// rows with none left out, one row a line. A cell that shows no character,
// or one that is no letter, figure or sign (the pointer, a box's corner),
// reads as a blank.
std::string screen_words(const Screen& screen);

}  // namespace tp
