#include "platform/sdl/x_event_wait.h"

namespace tp {

// Windows has no X connection to sleep on: the window sleeps on SDL's own
// wait, which there is a wait on the system's message queue.
XEventWait::XEventWait(SDL_Window*) {}

XEventWait::~XEventWait() = default;

int SDLCALL XEventWait::wake(void*, SDL_Event*) { return 1; }

bool XEventWait::sleep(int) const { return true; }

}  // namespace tp
