#pragma once

#include "platform/headless/headless_platform.h"
#include "services/services.h"

namespace tp::bench {

// The machine the benchmarks run on: no window, a virtual clock, and the
// screen already in its 320 x 200 four-colour mode.
struct HeadlessMachine {
  HeadlessMachine() : services(platform) { services.screen.enter_graphics_mode(); }
  HeadlessPlatform platform;
  Services services;
  Screen& screen() { return services.screen; }
};

}  // namespace tp::bench
