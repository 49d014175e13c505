// What the game reads, as the page's touch keys ask about it: the page tells
// each of its keys' strings and hears whether the read asks for it, by the
// one rule of services/read_mode.h.
#include "platform/web/web_reading.h"

#include <emscripten/emscripten.h>

#include <cstddef>

namespace tp {
namespace {

ReadMode& mode_now() {
  static ReadMode the_mode;
  return the_mode;
}

}  // namespace

void web_reading(const ReadMode& mode) {
  mode_now() = mode;
  web_pad_reading(mode);
}

const ReadMode& web_read_mode() { return mode_now(); }

}  // namespace tp

extern "C" {

// Whether the game's read now asks for the key string of `length` bytes.
EMSCRIPTEN_KEEPALIVE int tp_web_asks_for(const char* key, int length) {
  return tp::asks_for(tp::web_read_mode(), tp::KeyString(key, static_cast<std::size_t>(length))) ? 1 : 0;
}
}
