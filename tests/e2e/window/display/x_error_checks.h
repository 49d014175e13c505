#pragma once

#include <string>

namespace tp::e2e {

// The platform in this process, on a server of its own, makes bad requests
// on its own connection: one about a window that is not its own, which the
// game plays on through, and one the server refuses, which the next wait
// ends with. Xlib says nothing, and its error handler is as it was once the
// platform is gone.
void check_x_errors(const std::string& xvfb);

}  // namespace tp::e2e
