#pragma once

#include <mutex>

namespace tp {

// Held by every InterruptsHeld of a thread, and taken by the console's
// handler before it ends the program: the handler, on a thread of its own,
// waits until the held line is whole.
std::recursive_mutex& interrupt_hold();

}  // namespace tp
