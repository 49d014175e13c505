// A game controller on the page, by the window's own rule
// (platform/ways/pad_rule.h): pad.js reads the browser's pads and tells
// each change of a button or the stick; the rule answers with the keys to
// type, which the page gives the game as typed keys, and whether Start asked
// for the pause.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/ways/pad_rule.h"
#include "platform/web/web_reading.h"

namespace tp {
namespace {

PadRule& pad() {
  static PadRule the_rule;
  return the_rule;
}

TimePoint real_time(double ms) {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(ms));
}

// What the rule did, for pad.js: a byte that says whether to toggle the
// pause, a byte of how many keys, then each key as its length and its bytes.
const std::uint8_t* told(const PadDoes& does) {
  static std::string out;
  out.assign(1, does.toggle_pause ? '\1' : '\0');
  out.push_back(static_cast<char>(does.keys.size()));
  for (const KeyString& key : does.keys) {
    out.push_back(static_cast<char>(key.size()));
    out += key;
  }
  return reinterpret_cast<const std::uint8_t*>(out.data());
}

}  // namespace

void web_pad_reading(const ReadMode& mode) { pad().reading(mode); }

}  // namespace tp

extern "C" {

// A button changed: `button` is PadButton by its number (pad.js's kButtons).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tp_web_pad_button(int button, int pressed, double real_ms) {
  return tp::told(tp::pad().button(static_cast<tp::PadButton>(button), pressed != 0, tp::real_time(real_ms)));
}

// The left stick moved, each axis from -1 to 1.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tp_web_pad_stick(double x, double y, double real_ms) {
  return tp::told(tp::pad().stick(x, y, tp::real_time(real_ms)));
}

// Time went by: Back held long enough.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tp_web_pad_tick(double real_ms) {
  return tp::told(tp::pad().tick(tp::real_time(real_ms)));
}

// Every pad went away: nothing stays held.
EMSCRIPTEN_KEEPALIVE void tp_web_pad_let_go() { tp::pad().let_go(); }

// The choice a letter menu would take now, in a few words, or an empty text.
EMSCRIPTEN_KEEPALIVE const char* tp_web_pad_choice() {
  static std::string words;
  words = tp::pad().choice_words();
  return words.c_str();
}

// Whether the game is in play, where a pad going away pauses it.
EMSCRIPTEN_KEEPALIVE int tp_web_pad_in_play() { return tp::pad().in_play() ? 1 : 0; }
}
