#include "platform/pause_rule.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tp {
namespace {

using namespace std::chrono_literals;

TEST(PausableClock, RunsWithTheRealClockUntilStopped) {
  PausableClock clock;
  EXPECT_EQ(clock.game_time(TimePoint{0}), TimePoint{0});
  EXPECT_EQ(clock.game_time(TimePoint{1500ms}), TimePoint{1500ms});
  EXPECT_EQ(clock.real_time_of(TimePoint{2s}), TimePoint{2s});
  EXPECT_FALSE(clock.stopped());
}

TEST(PausableClock, StandsStillWhileStoppedAndGoesOnFromThere) {
  PausableClock clock;
  clock.stop(TimePoint{3s});
  EXPECT_TRUE(clock.stopped());
  EXPECT_EQ(clock.game_time(TimePoint{3s}), TimePoint{3s});
  EXPECT_EQ(clock.game_time(TimePoint{27s}), TimePoint{3s});
  // No deadline comes while the clock stands still: a wait sleeps on events.
  EXPECT_EQ(clock.real_time_of(TimePoint{3100ms}), kNever);
  // Going on adds the pause from 3 s to 27 s, 24 s in all, to what is taken off real time: 27.1 s
  // less 24 s is game time 3.1 s.
  clock.go_on(TimePoint{27s});
  EXPECT_EQ(clock.game_time(TimePoint{27s}), TimePoint{3s});
  EXPECT_EQ(clock.game_time(TimePoint{27100ms}), TimePoint{3100ms});
  // A step due at game time 3.1 s is now due 24 s later in real time.
  EXPECT_EQ(clock.real_time_of(TimePoint{3100ms}), TimePoint{27100ms});
}

TEST(PausableClock, AddsUpEveryPauseAndIgnoresRepeatedStopsAndGoes) {
  PausableClock clock;
  clock.stop(TimePoint{1s});
  clock.stop(TimePoint{2s});  // already stopped: the pause began at 1 s
  clock.go_on(TimePoint{4s});
  clock.go_on(TimePoint{5s});  // already going: nothing to add
  // The pause ran from 1 s to 4 s, so 5 s less 3 s is 2 s. Had the second stop moved its start,
  // the answer would be 3 s.
  EXPECT_EQ(clock.game_time(TimePoint{5s}), TimePoint{2s});
  clock.stop(TimePoint{6s});
  clock.go_on(TimePoint{10s});
  // The second pause adds 4 s to the first one's 3 s: real 11 s is game 4 s, and game 5 s is real
  // 12 s.
  EXPECT_EQ(clock.game_time(TimePoint{11s}), TimePoint{4s});
  EXPECT_EQ(clock.real_time_of(TimePoint{5s}), TimePoint{12s});
  // kNever has to come through as it is; with the 7 s of pauses added it would no longer compare
  // equal to "no deadline".
  EXPECT_EQ(clock.real_time_of(kNever), kNever);
}

// The page's sound clock can come back late after a pause; the game's clock
// then moves on to match it, and its deadlines with it, but never back.
TEST(PausableClock, MovesOnAheadAndNeverBack) {
  PausableClock clock;
  clock.stop(TimePoint{1s});
  clock.go_on(TimePoint{4s});
  clock.move_on(40ms);
  EXPECT_EQ(clock.game_time(TimePoint{5s}), TimePoint{2040ms});
  EXPECT_EQ(clock.real_time_of(TimePoint{2040ms}), TimePoint{5s});
  clock.move_on(-30ms);
  clock.move_on(Duration::zero());
  EXPECT_EQ(clock.game_time(TimePoint{5s}), TimePoint{2040ms});
}

// hidden comes last and has a default, so cases about focus and toggles can leave it out.
struct PauseCase {
  const char* name;
  bool on_focus_loss;
  bool focus_lost;
  int toggles_by_hand;
  bool paused;
  bool hidden = false;
};

class Pause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(Pause, StandsStillForEitherReason) {
  const PauseCase& c = GetParam();
  PauseReasons reasons(c.on_focus_loss);
  if (c.focus_lost) reasons.focus_lost();
  reasons.set_hidden(c.hidden);
  for (int i = 0; i < c.toggles_by_hand; ++i) reasons.toggle_by_hand();
  EXPECT_EQ(reasons.paused(), c.paused);
  // Each toggle flips the player's pause, so an odd number leaves it on. Neither focus nor a
  // hidden page may change this answer.
  EXPECT_EQ(reasons.by_hand(), c.toggles_by_hand % 2 == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, Pause,
    ::testing::Values(PauseCase{"Running", true, false, 0, false}, PauseCase{"FocusLost", true, true, 0, true},
                      PauseCase{"FocusLostWithFocusPauseOff", false, true, 0, false},
                      PauseCase{"ByHand", true, false, 1, true}, PauseCase{"ByHandWithFocusPauseOff", false, false, 1, true},
                      PauseCase{"ByHandAndBack", true, false, 2, false},
                      PauseCase{"FocusLostAndByHandAndBack", true, true, 2, true},
                      // A hidden page stands still whatever the focus setting says.
                      PauseCase{"Hidden", true, false, 0, true, true},
                      PauseCase{"HiddenWithFocusPauseOff", false, false, 0, true, true},
                      PauseCase{"HiddenAndByHandAndBack", false, false, 2, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pause, FocusComingBackGoesOnUnlessPausedByHand) {
  PauseReasons reasons(true);
  reasons.focus_lost();
  reasons.focus_gained();
  EXPECT_FALSE(reasons.paused());
  // The player's pause is set before the focus goes and comes back, so regaining the focus must
  // clear its own reason only.
  reasons.toggle_by_hand();
  reasons.focus_lost();
  reasons.focus_gained();
  EXPECT_TRUE(reasons.paused());
}

TEST(Pause, ShownAgainGoesOnUnlessAnotherReasonHolds) {
  PauseReasons reasons(true);
  reasons.set_hidden(true);
  reasons.set_hidden(false);
  EXPECT_FALSE(reasons.paused());
  reasons.focus_lost();
  // Focus is already lost when the page is hidden, so two reasons hold at once and being shown
  // again takes away just one.
  reasons.set_hidden(true);
  reasons.set_hidden(false);
  EXPECT_TRUE(reasons.paused()) << "still without the focus";
}

// The pad that played a maze went away: the game stands still until one
// comes, whatever the focus does, and a pause by hand outlasts it.
TEST(Pause, AMissingPadHoldsTheGameUntilOneComes) {
  PauseReasons reasons(false);
  reasons.set_pad_missing(true);
  EXPECT_TRUE(reasons.paused());
  reasons.focus_lost();
  reasons.focus_gained();
  EXPECT_TRUE(reasons.paused());
  reasons.toggle_by_hand();
  reasons.set_pad_missing(false);
  EXPECT_TRUE(reasons.paused()) << "paused by hand as well";
  reasons.toggle_by_hand();
  EXPECT_FALSE(reasons.paused());
}

// Halving drops the remainder in each channel: 0xFF, 255, becomes 127 or 0x7F, and 1 becomes 0.
TEST(Pause, DimsEveryColourToHalfItsBrightness) {
  EXPECT_EQ(dimmed(Rgb{0xAA, 0xAA, 0xAA}), (Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(dimmed(Rgb{0x00, 0x00, 0xAA}), (Rgb{0x00, 0x00, 0x55}));
  EXPECT_EQ(dimmed(Rgb{0xFF, 0x01, 0x00}), (Rgb{0x7F, 0x00, 0x00}));
}

}  // namespace
}  // namespace tp
