#include "outputs/interrupt_cleanup.h"
#include "outputs/windows/held_interrupts.h"

namespace tp {

std::recursive_mutex& interrupt_hold() {
  // Never destroyed: a handler may take it while the program ends.
  static std::recursive_mutex* const hold = new std::recursive_mutex;
  return *hold;
}

InterruptsHeld::InterruptsHeld() { interrupt_hold().lock(); }

InterruptsHeld::~InterruptsHeld() { interrupt_hold().unlock(); }

}  // namespace tp
