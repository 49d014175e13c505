/*
 * Checks how a list of tones changes when sound is broken off, when the clock pauses and when
 * ended tones are let go. Both tests start from the same two back-to-back tones. The times chosen
 * sit on and around the tones' edges, where one millisecond decides the result.
 */
#include "platform/sound/tone_timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tp {
namespace {

using namespace std::chrono_literals;

// A tone of 100 ms sounding from 0, and the next queued after it.
ToneTimeline sounding_and_queued() {
  ToneTimeline timeline;
  timeline.add(Tone{800, 1491, 0ms, 100ms});
  timeline.add(Tone{600, 1988, 100ms, 100ms});
  return timeline;
}

struct Expected {
  TimePoint start;
  Duration length;
  int frequency_hz;
};

struct CutCase {
  std::string what;
  bool pause;  // the clock stops, or else a Ctrl-Break
  TimePoint at;
  std::vector<Expected> left;
};

TEST(ToneTimeline, ACtrlBreakDropsTheQueuedToneAndAPauseKeepsItAndTheRestOfTheSoundingOne) {
  const CutCase cases[] = {
      {"a break while the first sounds", false, 30ms, {{0ms, 30ms, 800}}},
      {"a break as the first begins", false, 0ms, {{0ms, 0ms, 800}}},
      {"a break as the second begins", false, 100ms, {{0ms, 100ms, 800}, {100ms, 0ms, 600}}},
      {"a break after both", false, 300ms, {{0ms, 100ms, 800}, {100ms, 100ms, 600}}},
      {"a pause while the first sounds", true, 30ms, {{0ms, 30ms, 800}, {30ms, 70ms, 800}, {100ms, 100ms, 600}}},
      {"a pause as the first begins", true, 0ms, {{0ms, 100ms, 800}, {100ms, 100ms, 600}}},
      {"a pause as the second begins", true, 100ms, {{0ms, 100ms, 800}, {100ms, 100ms, 600}}},
      {"a pause while the second sounds", true, 150ms, {{0ms, 100ms, 800}, {100ms, 50ms, 600}, {150ms, 50ms, 600}}},
      {"a pause a moment before the second ends", true, 199ms, {{0ms, 100ms, 800}, {100ms, 99ms, 600}, {199ms, 1ms, 600}}},
      {"a pause after both", true, 300ms, {{0ms, 100ms, 800}, {100ms, 100ms, 600}}},
  };
  for (const CutCase& c : cases) {
    ToneTimeline timeline = sounding_and_queued();
    if (c.pause) {
      // A pause splits the tone it falls inside: at 150 ms the second becomes 50 ms before and 50
      // ms after. On an edge nothing is split, so no empty piece appears.
      timeline.part(c.at);
    } else {
      // A tone that begins exactly at the break stays, with length 0; only tones that begin later
      // are dropped.
      timeline.silence(c.at);
    }
    ASSERT_EQ(timeline.tones().size(), c.left.size()) << c.what;
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_EQ(timeline.tones()[i].start, c.left[i].start) << c.what;
      EXPECT_EQ(timeline.tones()[i].length, c.left[i].length) << c.what;
      EXPECT_EQ(timeline.tones()[i].frequency_hz, c.left[i].frequency_hz) << c.what;
    }
  }
}

TEST(ToneTimeline, LetsGoOfTheTonesThatHaveEnded) {
  ToneTimeline timeline = sounding_and_queued();
  // The end itself counts as ended: the first tone, 0 + 100 ms, is kept at 99 ms and dropped at
  // 100.
  timeline.forget_ended_by(99ms);
  EXPECT_EQ(timeline.tones().size(), 2u);
  timeline.forget_ended_by(100ms);
  ASSERT_EQ(timeline.tones().size(), 1u);
  EXPECT_EQ(timeline.tones()[0].frequency_hz, 600);
}

}  // namespace
}  // namespace tp
