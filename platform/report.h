#pragma once

#include <functional>
#include <string>

namespace tp {

// How a machine tells the player of something beside the game (the sound
// went away and came back, a setting it was given is no use): one line in
// its own words. Whoever owns the machine says where the line goes and what
// it starts with; the machine never names the program.
using Report = std::function<void(const std::string& line)>;

}  // namespace tp
