#pragma once

#include <string>

namespace tp::e2e {

// The platform in this process, on a server of its own, asks for a window
// that does not exist on its own connection: the wait that follows ends with
// the refusal, Xlib says nothing, and Xlib's error handler is as it was once
// the platform is gone.
void check_refused_request(const std::string& xvfb);

}  // namespace tp::e2e
