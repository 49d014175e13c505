// The key codes the page gives the game, from the one table the window uses
// too, so that the page never spells out a scan code of its own.
#include <emscripten/emscripten.h>

#include <array>

#include "services/key_string.h"

namespace {

// In the order page.js names them (kKeyCodeNames).
constexpr std::array<unsigned char, 20> kKeyCodes = {
    tp::control_key::kEnter, tp::control_key::kEscape, tp::control_key::kBackspace, tp::control_key::kTab,
    tp::kBreakCode,          tp::scan::kShiftTab,      tp::scan::kF1,               tp::scan::kShiftF1,
    tp::scan::kCtrlF1,       tp::scan::kAltF1,         tp::scan::kUp,               tp::scan::kDown,
    tp::scan::kLeft,         tp::scan::kRight,         tp::scan::kHome,             tp::scan::kEnd,
    tp::scan::kPageUp,       tp::scan::kPageDown,      tp::scan::kInsert,           tp::scan::kDelete,
};

}  // namespace

extern "C" {

// The table above, and how many codes it holds.
EMSCRIPTEN_KEEPALIVE const unsigned char* tp_web_key_codes() { return kKeyCodes.data(); }
EMSCRIPTEN_KEEPALIVE int tp_web_key_code_count() { return static_cast<int>(kKeyCodes.size()); }
}
