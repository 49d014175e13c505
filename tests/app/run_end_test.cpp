#include <gtest/gtest.h>

#include <sstream>

#include "app/run_end.h"

// Every way a run that reached the game can end, the window's included (its
// close and the game's own end come here from the window run), with and
// without a recording left incomplete by a full disk.

namespace tp {
namespace {

const std::string kNote = "the recording 'r.txt' is incomplete, it ends before read 7";
const std::string kShotFailed = "cannot write 's.png': No space left on device";

struct Ending {
  const char* name;
  RunEnd end;
  // The whole error text, not a part of it; empty means that nothing at all may be written.
  std::string told;
  int status;
};

class RunEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(RunEnding, TellsItsLinesAndGivesItsStatus) {
  std::ostringstream err;
  EXPECT_EQ(tell_run_end(GetParam().end, err), GetParam().status);
  EXPECT_EQ(err.str(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RunEnding,
    ::testing::Values(
        Ending{"TheGamesEnd", {0, "the program ended", {}, std::nullopt}, "", 0},
        Ending{"TheGamesEndRecordingIncomplete", {0, "the program ended", {}, kNote},
               "trundlepaths: " + kNote + "\n", 5},
        Ending{"WindowClosedRecordingIncomplete", {0, "the window was closed", {}, kNote},
               "trundlepaths: " + kNote + "\n", 5},
        Ending{"TimeLimitRecordingIncomplete", {3, "the time limit passed", {}, kNote},
               "trundlepaths: the time limit passed; " + kNote + "\n", 5},
        Ending{"DisplayGoneRecordingIncomplete", {1, "the display went away", {}, kNote},
               "trundlepaths: the display went away; " + kNote + "\n", 5},
        Ending{"OutOfStepWithAFailedOutputRecordingIncomplete",
               {4, "replay out of step at read 9", {kShotFailed}, kNote},
               "trundlepaths: " + kShotFailed + "\ntrundlepaths: replay out of step at read 9; " + kNote + "\n", 5},
        Ending{"TimeLimitWithAFailedOutput", {3, "the time limit passed", {kShotFailed}, std::nullopt},
               "trundlepaths: the time limit passed\ntrundlepaths: " + kShotFailed + "\n", 5},
        Ending{"OutOfStepWithAFailedOutput", {4, "replay out of step at read 9", {kShotFailed}, std::nullopt},
               "trundlepaths: replay out of step at read 9\ntrundlepaths: " + kShotFailed + "\n", 5},
        Ending{"DisplayGoneWithAFailedOutput", {6, "the display went away", {kShotFailed}, std::nullopt},
               "trundlepaths: the display went away\ntrundlepaths: " + kShotFailed + "\n", 5},
        Ending{"TimeLimitAlone", {3, "the time limit passed", {}, std::nullopt},
               "trundlepaths: the time limit passed\n", 3},
        Ending{"AFailedOutput", {0, "waiting for a key", {kShotFailed}, std::nullopt},
               "trundlepaths: " + kShotFailed + "\n", 5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
