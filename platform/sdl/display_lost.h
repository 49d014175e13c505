#pragma once

#include <string>

#include "services/machine_stop.h"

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

// Thrown from a wait once the display has ended the window: the machine
// stops with exit status 6, its reason told in the player's words.
// `detail` is the display's own word for a refused request, empty otherwise.
struct DisplayLost : MachineStop {
  DisplayLost(DisplayLoss loss_, const std::string& detail_)
      : MachineStop(exit_status::kDisplayLost, words_for(loss_, detail_)), loss(loss_), detail(detail_) {}
  DisplayLoss loss;
  std::string detail;

 private:
  static std::string words_for(DisplayLoss loss, const std::string& detail) {
    switch (loss) {
      case DisplayLoss::went_away:
        return "the display went away";
      case DisplayLoss::window_destroyed:
        return "the window was destroyed from outside";
      case DisplayLoss::request_refused:
        break;
    }
    return "the display refused the window a request: " + detail;
  }
};

}  // namespace tp
