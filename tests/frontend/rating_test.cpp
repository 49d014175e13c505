#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/rating.h"
#include "play/play_panel.h"
#include "services/speaker.h"
#include "tests/support/game_run.h"
#include "tests/support/screen_reading.h"

namespace tp {
namespace {

using testing::graphics_text_at;
using testing::text_screen_row;

constexpr char kPointer = 26;

// The end of a game: the panel on the screen and the score as the game left it.
class Rating : public ::testing::Test {
 protected:
  void SetUp() override {
    run.screen().enter_graphics_mode();
    clear_play_rows(run.screen());
    draw_play_panel(run.screen());
  }
  // False means that show_rating returned, as it does after a yes; true means that the run was
  // stopped before that, as when a no ends the program.
  bool rate(int score) {
    run.game.score = score;
    return run.run([&] { show_rating(run.game, run.services()); });
  }
  const std::vector<Tone>& tones() { return run.machine.platform.tones(); }
  // Needs at least one tone played, so call it only after rate().
  TimePoint tune_end() { return tones().back().start + tones().back().length; }
  testing::GameRun run;
};

// What the player hears for each band: the pitches in order and the whole
// length in clock ticks.
struct BandCase {
  int score;
  int pointer_row;
  std::size_t tones;
  // The length of the whole tune, not of one tone: 61 ticks over 122 tones is half a tick each,
  // and 37.5 over 50 is three quarters.
  double ticks;
  std::function<std::vector<int>()> pitches;
};

// From 400 down to 100 in steps of 5 there are 61 steps of two tones, 122 in all, from 410 and 390
// down to 110 and 90.
std::vector<int> band_1() {
  std::vector<int> p;
  for (int i = 400; i >= 100; i -= 5) p.insert(p.end(), {i + 10, i - 10});
  return p;
}
// 21 steps of two tones make 42, from 1100 and 900 down to 600 and 400.
std::vector<int> band_2() {
  std::vector<int> p;
  for (int i = 1000; i >= 500; i -= 25) p.insert(p.end(), {i + 100, i - 100});
  return p;
}
std::vector<int> band_3() {
  std::vector<int> p;
  for (int pass = 0; pass < 5; ++pass) p.insert(p.end(), {100, 1200, 125, 1225, 150, 1250, 175, 1275, 200, 1300});
  return p;
}
std::vector<int> band_4() {
  std::vector<int> p;
  for (int pass = 0; pass < 5; ++pass) p.insert(p.end(), {1100, 1050, 1000, 950, 900, 850, 800, 750, 700});
  return p;
}
// Both ends of the sweep are played, so a pass has 11 tones and ten passes have 110.
std::vector<int> band_5() {
  std::vector<int> p;
  for (int pass = 0; pass < 10; ++pass)
    for (int f = 2000; f <= 2500; f += 50) p.push_back(f);
  return p;
}

class RatingBands : public Rating, public ::testing::WithParamInterface<BandCase> {};

TEST_P(RatingBands, PointerAtTheBandsRowAndTheBandsTune) {
  const BandCase& c = GetParam();
  run.type({"y"});
  EXPECT_FALSE(rate(c.score)) << "a yes returns to the game flow";

  const Screen& asked = run.last_wait();
  // All five band rows are read, so a second pointer at a wrong band fails too.
  for (int row = 10; row <= 14; ++row) {
    const std::string expected = row == c.pointer_row ? std::string(1, kPointer) : " ";
    EXPECT_EQ(graphics_text_at(asked, row, 28, 1), expected) << "row " << row;
  }
  EXPECT_EQ(graphics_text_at(asked, c.pointer_row, 29, 10), graphics_text_at(run.screen(), c.pointer_row, 29, 10))
      << "the table stays whole";

  ASSERT_EQ(tones().size(), c.tones);
  std::vector<int> heard;
  Duration length{0};
  for (std::size_t i = 0; i < tones().size(); ++i) {
    heard.push_back(tones()[i].frequency_hz);
    length += tones()[i].length;
    if (i > 0) {
      EXPECT_EQ(tones()[i].start, tones()[i - 1].start + tones()[i - 1].length) << "no gap before tone " << i;
    }
  }
  EXPECT_EQ(heard, c.pitches());
  const Duration expected_length = speaker_timing::ticks_to_duration(c.ticks);
  // The allowance grows with the tune, one unit for each tone: 122 for band 1 but 42 for band 2.
  EXPECT_LE(std::chrono::abs(length - expected_length), Duration{static_cast<Duration::rep>(c.tones)})
      << "each tone rounds by less than a nanosecond";
}

// Both sides of each border are tried: 24 and 25, 49 and 50, 74 and 75, 99 and 100. The score of
// -1 belongs to the lowest band as well.
INSTANTIATE_TEST_SUITE_P(
    , RatingBands,
    ::testing::Values(BandCase{-1, 14, 122, 61, band_1}, BandCase{0, 14, 122, 61, band_1},
                      BandCase{24, 14, 122, 61, band_1}, BandCase{25, 13, 42, 42, band_2},
                      BandCase{49, 13, 42, 42, band_2}, BandCase{50, 12, 50, 37.5, band_3},
                      BandCase{74, 12, 50, 37.5, band_3}, BandCase{75, 11, 45, 45, band_4},
                      BandCase{99, 11, 45, 45, band_4}, BandCase{100, 10, 110, 55, band_5}),
    [](const auto& info) {
      // Test names may not contain a minus sign, so -1 is spelled out.
      const int score = info.param.score;
      return score < 0 ? std::string("MinusOne") : "Score" + std::to_string(score);
    });

TEST_F(Rating, QuestionAppearsWhileTheLastToneStillSounds) {
  run.type({"Y"});
  rate(60);
  ASSERT_EQ(run.waits.size(), 1u);
  EXPECT_EQ(graphics_text_at(run.last_wait(), 18, 29, 11), "PLAY AGAIN?");
  EXPECT_EQ(graphics_text_at(run.last_wait(), 19, 32, 5), "(Y/N)");
  // The game waits for each tone but the last to finish, so the question comes as the last one
  // starts.
  EXPECT_EQ(run.waits[0].time, tones().back().start);
  EXPECT_LT(run.waits[0].time, tune_end());
}

TEST_F(Rating, KeyTypedDuringTheTuneAnswersTheQuestionAtOnce) {
  // At a score of 10 the tune lasts 61 ticks, more than three seconds, so a key after one second
  // falls inside it.
  run.machine.platform.press_at(std::chrono::seconds(1), "y");
  EXPECT_FALSE(rate(10));
  EXPECT_TRUE(run.waits.empty()) << "the question did not wait";
  EXPECT_EQ(run.machine.platform.now(), tones().back().start) << "the game goes on as the last tone starts";
}

TEST_F(Rating, OtherKeysAtTheQuestionChangeNothing) {
  // An extended key whose code equals "Y" or "n" must not pass for the letter. Five keys are
  // refused and the sixth answers, which makes six waits.
  run.type({testing::kCursorUp, "Q", "1", extended_key('Y'), extended_key('n'), "y"});
  EXPECT_FALSE(rate(80));
  ASSERT_EQ(run.waits.size(), 6u);
  const testing::PictureCopy asked = testing::copy_picture(run.waits[0].screen);
  for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(testing::copy_picture(run.waits[i].screen), asked) << "wait " << i;
}

TEST_F(Rating, NoLeavesThroughTheEmptyEightyColumnTextScreen) {
  for (const KeyString no : {"n", "N"}) {
    // A no ends the program, so each letter gets a machine of its own.
    testing::GameRun leaving;
    leaving.screen().enter_graphics_mode();
    leaving.type({no});
    leaving.game.score = 100;
    ASSERT_TRUE(leaving.run([&] { show_rating(leaving.game, leaving.services()); }));
    EXPECT_TRUE(leaving.ended_the_program()) << no;
    EXPECT_EQ(leaving.exit_status, 0);
    const Screen& last = leaving.screen();
    EXPECT_EQ(last.mode(), ScreenMode::text);
    EXPECT_EQ(last.text_width(), 80);
    EXPECT_EQ(last.cursor_row(), 1);
    EXPECT_EQ(last.cursor_column(), 1);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(text_screen_row(last, row), std::string(80, ' ')) << row;
  }
}

TEST_F(Rating, NoTypedDuringTheTuneLeavesAsTheTuneEnds) {
  // The key comes early in the tune, yet the program may leave only after asking, so no wait is
  // recorded.
  run.machine.platform.press_at(std::chrono::milliseconds(300), "N");
  ASSERT_TRUE(rate(30));
  EXPECT_TRUE(run.ended_the_program());
  EXPECT_TRUE(run.waits.empty());
  EXPECT_EQ(run.screen().mode(), ScreenMode::text);
}

}  // namespace
}  // namespace tp
