#pragma once

#include "services/clock.h"
#include "services/keyboard.h"
#include "services/platform.h"
#include "services/screen.h"
#include "services/speaker.h"

namespace tp {

// The machine as the game sees it: screen, keyboard, speaker and clock, all
// on one platform. One of these per game, so many games can run in a process.
class Services {
 public:
  explicit Services(Platform& platform);
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  bool has_colour_graphics() { return platform.has_colour_graphics(); }

  // The end of the program: the speaker silenced and the text screen of the
  // start set again if the screen is not in it. Then the run stops.
  [[noreturn]] void end_program();

  Platform& platform;
  Clock clock;
  Screen screen;
  Speaker speaker;
  Keyboard keyboard;
};

}  // namespace tp
