#pragma once

namespace tp::e2e {

// Requests the server answers with an error, made on the X connection of
// the SDL window in this process.
enum class WrongRequest {
  // Show a window that was never made: BadWindow, about a window not ours.
  show_missing_window,
  // Delete a property by an atom that does not exist: BadAtom.
  delete_by_missing_atom,
};

// Sends the request and waits for the server to have answered it; false
// when there is no SDL window on X.
bool make_wrong_request(WrongRequest request);

// Xlib's error handler of the moment, to compare.
void* current_error_handler();

}  // namespace tp::e2e
