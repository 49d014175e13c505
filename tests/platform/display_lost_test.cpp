#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/display_lost.h"

namespace tp {
namespace {

// A lost display stops the run as every other stop does: whoever runs the
// program catches one MachineStop and finds the status and the player's words.
TEST(DisplayLost, StopsTheMachineWithStatus6AndThePlayersWords) {
  struct Case {
    DisplayLoss loss;
    std::string detail;
    std::string words;
  };
  const Case cases[] = {
      {DisplayLoss::went_away, "", "the display went away"},
      {DisplayLoss::window_destroyed, "", "the window was destroyed from outside"},
      {DisplayLoss::request_refused, "BadAtom (invalid Atom parameter) in X_DeleteProperty",
       "the display refused the window a request: BadAtom (invalid Atom parameter) in X_DeleteProperty"},
  };
  for (const Case& c : cases) {
    try {
      throw DisplayLost(c.loss, c.detail);
    } catch (const MachineStop& stop) {
      EXPECT_EQ(stop.exit_status, exit_status::kDisplayLost) << c.words;
      EXPECT_EQ(std::string(stop.what()), c.words);
      const auto* lost = dynamic_cast<const DisplayLost*>(&stop);
      ASSERT_NE(lost, nullptr);
      EXPECT_EQ(lost->loss, c.loss);
      EXPECT_EQ(lost->detail, c.detail);
    }
  }
}

}  // namespace
}  // namespace tp
