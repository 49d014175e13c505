#pragma once

#include "platform/ways/key_map.h"

namespace tp {

// The keys the player gave the game's actions on the page (web_key_map.cpp).
KeyMap& web_key_map();

}  // namespace tp
