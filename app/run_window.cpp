#include "app/run_window.h"

#include "services/machine_stop.h"

namespace tp {

WindowEnd run_window(const Options&, const std::function<void(Services&)>&) {
  return WindowEnd{exit_status::kNoDisplay, "the window is not available in this build", false};
}

}  // namespace tp
