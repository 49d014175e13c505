#pragma once

#include <stdexcept>
#include <string>

namespace tp {

// How the display ended the window under the game.
enum class DisplayLoss {
  // The connection to the display broke: its server ended or dropped us.
  went_away,
  // Another program destroyed the window.
  window_destroyed,
  // The display answered one of the window's requests with an error.
  request_refused,
};

// Thrown from a wait once the display has ended the window. The window's
// owner decides what to tell the player; `what()` is the display's own word
// for a refused request, empty otherwise.
struct DisplayLost : std::runtime_error {
  DisplayLost(DisplayLoss loss_, const std::string& detail) : std::runtime_error(detail), loss(loss_) {}
  DisplayLoss loss;
};

}  // namespace tp
