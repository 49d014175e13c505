/*
 * Ignores SIGPIPE for the whole process, so such writes return EPIPE.
 */
#include <signal.h>

#include "app/own_output.h"

namespace tp {

void keep_on_when_the_reader_goes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace tp
