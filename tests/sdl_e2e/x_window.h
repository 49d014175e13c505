#pragma once

namespace tp::e2e {

// Asks a window to close as a window manager does (WM_DELETE_WINDOW).
bool ask_window_to_close(unsigned long window_id);

}  // namespace tp::e2e
