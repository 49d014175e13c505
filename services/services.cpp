#include "services/services.h"

#include "services/machine_stop.h"

namespace tp {

Services::Services(Platform& platform_)
    : platform(platform_),
      clock(platform_),
      speaker(platform_, clock),
      keyboard(platform_, clock, [this] { speaker.silence(); }) {
  screen.set_bell([this] { speaker.beep(); });
  platform.attach(keyboard, screen);
}

void Services::end_program() {
  speaker.silence();
  if (screen.mode() != ScreenMode::text || screen.text_width() != 80) screen.enter_text_mode();
  throw MachineStop(exit_status::kOk, "the program ended");
}

}  // namespace tp
