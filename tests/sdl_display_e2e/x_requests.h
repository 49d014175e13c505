#pragma once

namespace tp::e2e {

// On the X connection of the SDL window in this process, asks the server to
// show a window that was never made; false when there is no such window.
bool ask_to_show_missing_window();

// Xlib's error handler of the moment, to compare.
void* current_error_handler();

}  // namespace tp::e2e
