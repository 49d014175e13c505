#pragma once

#include "services/read_mode.h"

namespace tp {

// What the game reads now, told by the web machine at every change and kept
// for the page's touch keys and pad, which ask about it between the game's
// steps (web_reading.cpp).
void web_reading(const ReadMode& mode);
const ReadMode& web_read_mode();
// The pad's rule hears of it too (web_pad.cpp).
void web_pad_reading(const ReadMode& mode);

}  // namespace tp
