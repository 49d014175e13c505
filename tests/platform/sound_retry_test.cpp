/*
 * SoundRetry decides when to try opening a sound device again and what to tell the player about
 * it. The first tests feed it times: a try or a loss starts a pause, and due turns true once the
 * pause is over. The table after them feeds it events and collects the line each returns, so that
 * a silence is announced once and its end once.
 */
#include "platform/sdl/sound_retry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tp {
namespace {

using namespace std::chrono_literals;

constexpr char kWentAway[] = "the sound device went away; the game plays on silently";
constexpr char kBack[] = "the sound is back";

// A fresh object must not behave as if a try had been made at time zero, or the first tone would
// have to wait.
TEST(SoundRetry, TriesAtOnceWhenNothingWasTriedYet) {
  SoundRetry retry;
  EXPECT_TRUE(retry.due(TimePoint{0}));
}

TEST(SoundRetry, TriesAgainOnlyAPauseAfterTheLastTry) {
  SoundRetry retry;
  retry.tried(TimePoint{1s});
  EXPECT_FALSE(retry.due(TimePoint{1s}));
  // One nanosecond short of the pause is still too early; the exact end of it is due.
  EXPECT_FALSE(retry.due(TimePoint{1s} + SoundRetry::kPause - 1ns));
  EXPECT_TRUE(retry.due(TimePoint{1s} + SoundRetry::kPause));
  // A try the new device asked for puts the next tone's try off again.
  retry.tried(TimePoint{3s});
  // This moment was due before the second try, so the latest try replaces the earlier one.
  EXPECT_FALSE(retry.due(TimePoint{1s} + SoundRetry::kPause));
  EXPECT_TRUE(retry.due(TimePoint{3s} + SoundRetry::kPause));
}

TEST(SoundRetry, ADeviceGoneCountsAsATry) {
  SoundRetry retry;
  retry.tried(TimePoint{0});
  retry.lost(TimePoint{20s});
  // Only one second has passed since the loss. Counting from the try at time zero would give 21
  // seconds.
  EXPECT_FALSE(retry.due(TimePoint{21s}));
  EXPECT_TRUE(retry.due(TimePoint{20s} + SoundRetry::kPause));
}

// What the machine learns of its device, one event after another, and the
// lines the player reads on stderr for each: an empty one is a silent event.
enum class Event { opened, not_opened, lost };

struct TalkCase {
  const char* name;
  std::vector<Event> events;
  std::vector<std::string> lines;
};

class SoundRetryTalk : public ::testing::TestWithParam<TalkCase> {};

TEST_P(SoundRetryTalk, SaysTheSilenceOnceAndTheSoundComingBack) {
  const TalkCase& c = GetParam();
  SoundRetry retry;
  std::vector<std::string> lines;
  // Only a loss needs the time; the other two calls take none and just report a result.
  TimePoint real{};
  for (Event event : c.events) {
    real += 1s;
    switch (event) {
      case Event::opened:
        lines.push_back(retry.opened());
        break;
      case Event::not_opened:
        // The reason given here must match the text inside kNoDevice, which expects it back in
        // brackets.
        lines.push_back(retry.not_opened("Could not connect to PulseAudio server"));
        break;
      case Event::lost:
        lines.push_back(retry.lost(real));
        break;
    }
  }
  // Empty lines are compared too, so a message that comes one event early or late fails.
  EXPECT_EQ(lines, c.lines);
}

const std::string kNoDevice =
    "no sound device (Could not connect to PulseAudio server); the game plays on silently";

// A try that fails after a loss stays silent, as the loss has been announced already. Once the
// sound is back the next loss speaks again, which is why GoneAndBackTwice has the same line twice.
INSTANTIATE_TEST_SUITE_P(
    Events, SoundRetryTalk,
    ::testing::Values(
        TalkCase{"OpenedAtTheStartSaysNothing", {Event::opened}, {""}},
        TalkCase{"NoDeviceAtTheStartThenTriesInSilenceThenBack",
                 {Event::not_opened, Event::not_opened, Event::not_opened, Event::opened},
                 {kNoDevice, "", "", kBack}},
        TalkCase{"GoneThenTriesInSilenceThenBack",
                 {Event::opened, Event::lost, Event::not_opened, Event::not_opened, Event::opened},
                 {"", kWentAway, "", "", kBack}},
        TalkCase{"GoneAndBackTwice",
                 {Event::opened, Event::lost, Event::opened, Event::lost, Event::not_opened, Event::opened},
                 {"", kWentAway, kBack, kWentAway, "", kBack}},
        TalkCase{"NoDeviceThenBackThenGone",
                 {Event::not_opened, Event::opened, Event::lost, Event::not_opened},
                 {kNoDevice, kBack, kWentAway, ""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
