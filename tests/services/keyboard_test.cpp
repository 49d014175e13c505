#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "services/keyboard.h"
#include "services/machine_stop.h"
#include "services/speaker.h"
#include "tests/support/machine.h"

namespace tp {
namespace {

using namespace std::chrono_literals;

// The full length of the ten-tick tones below, for telling an uncut tone from a cut one.
const Duration kTenTicks = speaker_timing::ticks_to_duration(10);

TEST(Keyboard, PollReturnsAtOnceAndKeysComeOutInOrder) {
  testing::Machine m;
  EXPECT_EQ(m.services.keyboard.read_key(), "");
  EXPECT_EQ(m.platform.now(), TimePoint{0});
  m.platform.press(extended_key(scan::kUp));
  m.platform.press(extended_key(scan::kF1));
  m.platform.press("y");
  // An extended key is two characters, a zero and a scan code. It is spelled out as a list because
  // a plain string literal would end at the zero.
  EXPECT_EQ(m.services.keyboard.read_key(), (KeyString{'\0', 72}));
  EXPECT_EQ(m.services.keyboard.read_key(), (KeyString{'\0', 59}));
  EXPECT_EQ(m.services.keyboard.read_key(), "y");
  EXPECT_EQ(m.services.keyboard.read_key(), "");
}

TEST(Keyboard, TypeAheadKeepsFifteenKeysAndDropsTheRest) {
  testing::Machine m;
  for (char c = 'a'; c <= 't'; ++c) m.platform.press(std::string(1, c));  // 20 keys
  EXPECT_EQ(m.services.keyboard.keys_waiting(), 15u);
  std::string got;
  // An empty string marks the end of the waiting keys, so this loop drains them in order.
  for (KeyString k; !(k = m.services.keyboard.read_key()).empty();) got += k;
  EXPECT_EQ(got, "abcdefghijklmno");
}

TEST(Keyboard, SaysWhetherAKeyWaitsInTheTypeAhead) {
  testing::Machine m;
  const KeySink& sink = m.services.keyboard;
  EXPECT_FALSE(sink.has_waiting_key());
  m.platform.press("a");
  m.platform.press("b");
  // Two keys are typed so that the check after the first read shows that one key left still counts
  // as waiting.
  EXPECT_TRUE(sink.has_waiting_key());
  m.services.keyboard.read_key();
  EXPECT_TRUE(sink.has_waiting_key());
  m.services.keyboard.read_key();
  EXPECT_FALSE(sink.has_waiting_key());
}

TEST(Keyboard, KeyWaitSleepsUntilAKeyComes) {
  testing::Machine m;
  m.platform.press_at(TimePoint{2s}, "N");
  EXPECT_EQ(m.services.keyboard.wait_for_key(), "N");
  EXPECT_EQ(m.platform.now(), TimePoint{2s});
}

TEST(Keyboard, KeyWaitWithNothingComingStopsAHeadlessRun) {
  testing::Machine m;
  // With no key scheduled the wait could not end, so it throws instead of hanging the run.
  EXPECT_THROW(m.services.keyboard.wait_for_key(), MachineStop);
}

TEST(Keyboard, EveryPollAndEveryWaitIsOneNumberedRead) {
  testing::Machine m;
  m.platform.press_at(TimePoint{1s}, "a");
  // Nothing has been typed yet, so both polls come back empty and still count; the wait makes the
  // third read.
  m.services.keyboard.read_key();
  m.services.keyboard.read_key();
  m.services.keyboard.wait_for_key();
  EXPECT_EQ(m.services.keyboard.reads_made(), 3u);
}

TEST(Keyboard, BreakSilencesTheSpeakerWhenReadAndArrivesAsCodeThree) {
  testing::Machine m;
  m.services.speaker.play_tone(440, 10);
  m.platform.press_at(TimePoint{100ms}, std::string(1, kBreakCode));
  // Sleeping past the keystroke puts 100 ms between typing and reading, so a length of 200 ms can
  // come from the read alone.
  m.services.clock.sleep_until(TimePoint{200ms});
  ASSERT_EQ(m.platform.tones().size(), 1u);
  EXPECT_EQ(m.platform.tones()[0].length, kTenTicks) << "typed, not yet read";
  EXPECT_EQ(m.services.keyboard.read_key(), "\x03");
  EXPECT_EQ(m.platform.tones()[0].length, 200ms) << "cut at the read";
  // The next tone starts at once: nothing is sounding any more.
  m.services.speaker.play_tone(440, 1);
  EXPECT_EQ(m.platform.tones()[1].start, TimePoint{200ms});
}

TEST(Keyboard, ABreakReadInAKeyWaitSilencesTheSpeakerThen) {
  testing::Machine m;
  m.services.speaker.play_tone(440, 10);
  m.platform.press_at(TimePoint{150ms}, std::string(1, kBreakCode));
  EXPECT_EQ(m.services.keyboard.wait_for_key(), "\x03");
  ASSERT_EQ(m.platform.tones().size(), 1u);
  // The waiting read takes the break as it arrives, so here the cut falls at the keystroke's own
  // time.
  EXPECT_EQ(m.platform.tones()[0].length, 150ms);
}

TEST(Keyboard, ABreakTypedIntoAFullTypeAheadIsLostAndSilencesNothing) {
  testing::Machine m;
  m.services.speaker.play_tone(440, 10);
  const TimePoint tone_end = m.services.speaker.sounding_until();
  // Takes up the whole type-ahead, leaving no room for the break.
  for (char c = 'a'; c < 'a' + static_cast<char>(Keyboard::kBufferSize); ++c) m.platform.press(std::string(1, c));
  m.platform.press_at(TimePoint{100ms}, std::string(1, kBreakCode));
  // The break must arrive while the type-ahead is still full. Draining before 100 ms would free a
  // place for it.
  m.services.clock.sleep_until(TimePoint{200ms});
  std::string got;
  for (KeyString k; !(k = m.services.keyboard.read_key()).empty();) got += k;
  EXPECT_EQ(got, "abcdefghijklmno") << "the break never reached the type-ahead";
  ASSERT_EQ(m.platform.tones().size(), 1u);
  EXPECT_EQ(m.platform.tones()[0].start + m.platform.tones()[0].length, tone_end);
  EXPECT_EQ(m.services.speaker.sounding_until(), tone_end);
}

// Whoever supplies the break, the read is what silences the speaker.
class SuppliedKey : public KeyReadHook {
 public:
  std::optional<KeyString> supply(std::uint64_t read, ReadKind) override {
    // Reads are numbered from 0, so this answers the second one. Returning nothing leaves the read
    // without a supplied key.
    return read == 1 ? std::optional<KeyString>(KeyString(1, kBreakCode)) : std::nullopt;
  }
  void returned(std::uint64_t, ReadKind, const KeyString&) override {}
};

TEST(Keyboard, ABreakSuppliedByAHookSilencesTheSpeakerAtItsRead) {
  testing::Machine m;
  SuppliedKey supplier;
  m.services.keyboard.add_hook(supplier);
  m.services.speaker.play_tone(440, 10);
  m.services.clock.sleep_until(TimePoint{50ms});
  // This is read 0, for which the hook supplies nothing, so the tone must keep its full length.
  // The next read, at 120 ms, gets the break and cuts the tone there.
  EXPECT_EQ(m.services.keyboard.read_key(), "");
  EXPECT_EQ(m.platform.tones()[0].length, kTenTicks);
  m.services.clock.sleep_until(TimePoint{120ms});
  EXPECT_EQ(m.services.keyboard.read_key(), "\x03");
  EXPECT_EQ(m.platform.tones()[0].length, 120ms);
}

}  // namespace
}  // namespace tp
