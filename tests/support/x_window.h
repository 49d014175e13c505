#pragma once

namespace tp::testing {

// Asks a window to close as a window manager does (WM_DELETE_WINDOW).
bool ask_window_to_close(unsigned long window_id);

// The screen's root window: given the focus, it takes it from every window.
unsigned long root_window_id();

// How many different pixel values the window shows, counted up to `most`;
// 0 when it cannot be read. A window nothing was drawn in shows one.
int colours_in_window(unsigned long window_id, int most);

}  // namespace tp::testing
