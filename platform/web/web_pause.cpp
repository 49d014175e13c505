// Why the page's game stands still, by the window's own rule
// (platform/pause_rule.h): the page forwards what happens to it and is told
// whether the game now stands still.
#include <emscripten/emscripten.h>

#include "platform/pause_rule.h"

namespace {

// What happened to the page, as page.js numbers it (kPauseEvents).
enum class PageEvent { focus_lost = 0, focus_gained = 1, hidden = 2, shown = 3, toggle_by_hand = 4 };

tp::PauseReasons& reasons() {
  // The page always stands still without the focus, as the window does by default.
  static tp::PauseReasons the_reasons(true);
  return the_reasons;
}

}  // namespace

extern "C" {

// Takes one event; returns 1 when the game stands still, plus 2 when it was
// paused by hand.
EMSCRIPTEN_KEEPALIVE int tp_web_pause_event(int event) {
  tp::PauseReasons& r = reasons();
  switch (static_cast<PageEvent>(event)) {
    case PageEvent::focus_lost: r.focus_lost(); break;
    case PageEvent::focus_gained: r.focus_gained(); break;
    case PageEvent::hidden: r.set_hidden(true); break;
    case PageEvent::shown: r.set_hidden(false); break;
    case PageEvent::toggle_by_hand: r.toggle_by_hand(); break;
  }
  return (r.paused() ? 1 : 0) | (r.by_hand() ? 2 : 0);
}
}
