#include "platform/held_keys.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

struct HeldCase {
  const char* name;
  KeyPress press;
  bool key_waiting;
  bool admitted;
};

class HeldKey : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldKey, KeyDownAndItsTextGoInByTheSameRule) {
  const HeldCase& c = GetParam();
  HeldKeys held;
  EXPECT_EQ(held.admit_key_down(c.press, c.key_waiting), c.admitted);
  EXPECT_EQ(held.admit_text(c.key_waiting), c.admitted);
}

INSTANTIATE_TEST_SUITE_P(Presses, HeldKey,
                         ::testing::Values(HeldCase{"FirstIntoEmpty", KeyPress::first, false, true},
                                           // A first press is never dropped for the keys before it.
                                           HeldCase{"FirstBehindAKey", KeyPress::first, true, true},
                                           HeldCase{"RepeatIntoEmpty", KeyPress::repeat, false, true},
                                           HeldCase{"RepeatBehindAKey", KeyPress::repeat, true, false},
                                           HeldCase{"HotkeyIntoEmpty", KeyPress::hotkey, false, false},
                                           HeldCase{"HotkeyBehindAKey", KeyPress::hotkey, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A key held in play: the machine takes its events in the waits between
// steps, several repeats at a time, and each step reads one key.
TEST(HeldKey, AHeldKeyNeverQueuesBehindItselfAndTheNextKeyIsReadNext) {
  HeldKeys held;
  int waiting = 0;
  auto take = [&](KeyPress press) {
    if (held.admit_key_down(press, waiting > 0)) ++waiting;
  };
  take(KeyPress::first);
  for (int step = 0; step < 10; ++step) {
    for (int repeat = 0; repeat < 3; ++repeat) take(KeyPress::repeat);
    EXPECT_EQ(waiting, 1) << "step " << step;
    --waiting;  // the step reads the held key: it still steers
  }
  take(KeyPress::repeat);
  take(KeyPress::first);  // let go, and the next key pressed
  EXPECT_EQ(waiting, 2);
}

TEST(HeldKey, TextFollowsTheLastKeyDownUntilTheNext) {
  HeldKeys held;
  EXPECT_FALSE(held.admit_key_down(KeyPress::hotkey, false));
  EXPECT_FALSE(held.admit_text(false));
  EXPECT_TRUE(held.admit_key_down(KeyPress::first, false));
  EXPECT_TRUE(held.admit_text(true));
}

}  // namespace
}  // namespace tp
