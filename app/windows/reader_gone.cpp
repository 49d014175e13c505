#include "app/own_output.h"

namespace tp {

// Windows sends no signal when a pipe's reader goes: the write fails, and
// the program goes on as it does on Linux with SIGPIPE ignored.
void keep_on_when_the_reader_goes() {}

}  // namespace tp
