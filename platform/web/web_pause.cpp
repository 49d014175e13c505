// The page's calls for the game's pause and clock: the page tells what
// happens to it, and asks what the game's clock says, of the one machine
// that keeps them (WebPlatform, by platform/pause_rule.h).
#include <emscripten/emscripten.h>

#include <chrono>

#include "platform/web/web_platform.h"

extern "C" {

// Takes one event (PageEvent's number); returns 1 when the game stands
// still, plus 2 when it was paused by hand.
EMSCRIPTEN_KEEPALIVE int tp_web_pause_event(int event) {
  tp::WebPlatform& machine = tp::page_machine();
  machine.take_event(static_cast<tp::PageEvent>(event));
  return (machine.paused() ? 1 : 0) | (machine.paused_by_hand() ? 2 : 0);
}

// The game's clock, in milliseconds: it stands still while the game does.
EMSCRIPTEN_KEEPALIVE double tp_web_game_ms() {
  return std::chrono::duration<double, std::milli>(tp::page_machine().machine_now()).count();
}

// The page's sound clock is starting (1) or runs, or was given up on (0).
EMSCRIPTEN_KEEPALIVE void tp_web_hold_for_sound(int holding) { tp::page_machine().hold_for_sound(holding != 0); }

// The page's sound clock puts the game's sound `ms` early after a pause:
// the game's clock moves on to match it.
EMSCRIPTEN_KEEPALIVE void tp_web_clock_catch_up(double ms) {
  tp::page_machine().move_clock_on(
      std::chrono::duration_cast<tp::Duration>(std::chrono::duration<double, std::milli>(ms)));
}
}
