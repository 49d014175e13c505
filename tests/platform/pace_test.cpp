#include "platform/ways/pace.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tp {
namespace {

using namespace std::chrono_literals;

TEST(PacedClock, AtTheFullPaceIsTheMachinesClock) {
  PacedClock clock;
  EXPECT_EQ(clock.game_time(TimePoint{1234567ns}), TimePoint{1234567ns});
  EXPECT_EQ(clock.machine_time_of(TimePoint{7s}), TimePoint{7s});
  EXPECT_EQ(clock.machine_time_of(kNever), kNever);
}

// The game's clock goes on from where it was whenever the pace changes, and
// runs at its share of the machine's between the changes.
TEST(PacedClock, RunsAtItsShareFromEachChangeOn) {
  PacedClock clock;
  clock.set_percent(50, TimePoint{10s});
  struct Point {
    TimePoint machine, game;
  };
  const Point at_half[] = {{10s, 10s}, {12s, 11s}, {20s, 15s}, {11s, 10'500ms}};
  for (const Point& p : at_half) {
    EXPECT_EQ(clock.game_time(p.machine), p.game) << p.machine.count();
    EXPECT_EQ(clock.machine_time_of(p.game), p.machine) << p.game.count();
  }
  clock.set_percent(25, TimePoint{20s});
  EXPECT_EQ(clock.game_time(TimePoint{24s}), TimePoint{16s});
  clock.set_percent(100, TimePoint{24s});
  EXPECT_EQ(clock.game_time(TimePoint{25s}), TimePoint{17s}) << "full pace again, from where it stood";
  EXPECT_EQ(clock.machine_time_of(TimePoint{18s}), TimePoint{26s});
}

// A wait for a game time ends at a machine time that has reached it, never a
// nanosecond short, at every pace.
TEST(PacedClock, TheMachineTimeOfAGameTimeHasReachedIt) {
  for (const int percent : {25, 33, 50, 67, 99, 100}) {
    PacedClock clock;
    clock.set_percent(percent, TimePoint{3s});
    for (const TimePoint game : {TimePoint{3s}, TimePoint{3s + 1ns}, TimePoint{3s + 7ns}, TimePoint{4s + 333333ns}}) {
      const TimePoint machine = clock.machine_time_of(game);
      EXPECT_GE(clock.game_time(machine), game) << percent << "% " << game.count();
      if (game > TimePoint{3s}) {
        EXPECT_LT(clock.game_time(machine - 1ns), game) << "and not later than it need be: " << percent << "%";
      }
    }
  }
}

}  // namespace
}  // namespace tp
