#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/headless/headless_platform.h"

namespace tp::testing {

// A player who answers every key wait with the next key of a script, and may
// go on pressing keys during play at times counted from that answer.
struct Answer {
  KeyString key;
  std::vector<std::pair<Duration, KeyString>> then = {};
};

inline void play_script(HeadlessPlatform& platform, std::vector<Answer> script) {
  auto next = std::make_shared<std::size_t>(0);
  platform.on_idle([&platform, script = std::move(script), next] {
    if (*next >= script.size()) return;
    const Answer& answer = script[(*next)++];
    platform.press(answer.key);
    for (const auto& [after, key] : answer.then) platform.press_at(platform.now() + after, key);
  });
}

using namespace std::chrono_literals;

// Through the colour question, the title and the menus into maze A at the
// fastest level; the ball runs right, turns, beeps at walls, then quits and
// declines to play again.
inline std::vector<Answer> short_game() {
  return {{"y"},
          {" "},
          {"n"},
          {"e"},
          {"a"},
          {extended_key(scan::kRight), {{800ms, extended_key(scan::kUp)}, {1500ms, extended_key(scan::kLeft)},
                                        {2500ms, "x"}, {3000ms, extended_key(scan::kDown)}, {4000ms, "q"}}},
          {"n"}};
}

}  // namespace tp::testing
