#include <gtest/gtest.h>

#include "frontend/program.h"
#include "tests/support/game_run.h"
#include "tests/support/screen_reading.h"

namespace tp {
namespace {

using testing::graphics_text_at;
using testing::text_screen_row;

constexpr const char* kRefusal[] = {
    "YOUR SYSTEM DOES NOT HAVE THE COLOR GRAPHICS MONITOR ADAPTER.",
    "THIS GAME REQUIRES THIS ADAPTER AND WILL NOT RUN WITHOUT IT.",
    "WE ARE SORRY!      PRESS ANY KEY TO RETURN TO DOS.....",
};

void expect_refusal(const Screen& screen) {
  // A failed ASSERT returns from this helper only; the calling test carries on with its own
  // checks.
  ASSERT_EQ(screen.mode(), ScreenMode::text);
  EXPECT_EQ(screen.text_width(), 80);
  for (int i = 0; i < 3; ++i) {
    const std::string text = kRefusal[i];
    const int row = 10 + 2 * i;
    // The whole 80 columns are compared, so stray characters beside the text fail too. The first
    // line has 61 characters: 4 + 61 + 15 = 80. A line may have at most 76, because the
    // subtraction is unsigned and would wrap.
    EXPECT_EQ(text_screen_row(screen, row), std::string(4, ' ') + text + std::string(76 - text.size(), ' '));
  }
  EXPECT_EQ(text_screen_row(screen, 11), std::string(80, ' '));
}

TEST(StartUp, MonochromeDisplayShowsTheRefusalUntilAKeyAndLeavesItOnScreen) {
  HeadlessPlatform::Options monochrome;
  monochrome.colour_graphics = false;
  testing::GameRun run(monochrome);
  run.type({testing::kCursorUp});
  ASSERT_TRUE(run.run([&] { run_program(run.game, run.services()); }));
  EXPECT_TRUE(run.ended_the_program());
  EXPECT_EQ(run.exit_status, 0);
  ASSERT_EQ(run.waits.size(), 1u) << "one key ends it";
  expect_refusal(run.waits[0].screen);
  // The wait holds the screen before the key; this one is the screen after the program has ended.
  expect_refusal(run.screen());
  EXPECT_EQ(run.screen().cursor_row(), 15) << "the screen was not set up again at the end";
}

TEST(StartUp, ColourQuestionStandsAloneOnTheTextScreen) {
  testing::GameRun run;
  ASSERT_TRUE(run.run([&] { run_program(run.game, run.services()); }));
  ASSERT_EQ(run.waits.size(), 1u);
  const Screen& shown = run.waits[0].screen;
  ASSERT_EQ(shown.mode(), ScreenMode::text);
  EXPECT_EQ(shown.text_width(), 80);
  EXPECT_EQ(text_screen_row(shown, 10, 1, 40), "    DO YOU HAVE A COLOR MONITOR? (Y/N)  ");
  for (int row : {1, 9, 11, 25}) EXPECT_EQ(text_screen_row(shown, row), std::string(80, ' ')) << row;
}

struct ColourAnswer {
  KeyString key;
  int background;
};

class ColourQuestion : public ::testing::TestWithParam<ColourAnswer> {};

TEST_P(ColourQuestion, AnswerSetsTheBackgroundAndKeepsTheSameThreeColours) {
  testing::GameRun run;
  run.type({GetParam().key});
  run.run([&] { run_program(run.game, run.services()); });
  // One key gives two waits: the colour question, then the title, where no key is left.
  ASSERT_EQ(run.waits.size(), 2u) << "the title screen waits next";
  const Screen& title = run.waits[1].screen;
  EXPECT_EQ(title.mode(), ScreenMode::graphics);
  EXPECT_EQ(title.background(), GetParam().background);
  EXPECT_EQ(title.palette(), 1) << "palette 7 is palette 1";
  EXPECT_EQ(graphics_text_at(title, 1, 10, 20), "*** TRUNDLEPATHS ***");
}

INSTANTIATE_TEST_SUITE_P(, ColourQuestion,
                         ::testing::Values(ColourAnswer{"Y", 1}, ColourAnswer{"y", 1}, ColourAnswer{"N", 0},
                                           ColourAnswer{"n", 0}));

TEST(StartUp, SameThreeColoursOnBothBackgrounds) {
  auto colours_after = [](const KeyString& answer) {
    testing::GameRun run;
    run.type({answer});
    run.run([&] { run_program(run.game, run.services()); });
    const PictureView view = run.waits.back().screen.picture();
    // Entry 0 is the background and entries 1 to 3 are the colours that must not depend on the
    // answer. They are copied into a vector because run is destroyed when the lambda returns.
    return std::vector<Rgb>(view.palette.begin(), view.palette.begin() + 4);
  };
  const std::vector<Rgb> blue = colours_after("y");
  const std::vector<Rgb> black = colours_after("n");
  EXPECT_NE(blue[0], black[0]);
  EXPECT_EQ(std::vector<Rgb>(blue.begin() + 1, blue.end()), std::vector<Rgb>(black.begin() + 1, black.end()));
}

TEST(StartUp, OtherKeysAtTheColourQuestionChangeNothing) {
  testing::GameRun run;
  // Five keys give six waits: the question in 0, the same picture after each of the four ignored
  // keys in 1 to 4, and the title in 5 once Y is taken. extended_key('y') shows that an extended
  // key with the letter's code is no answer.
  run.type({"Q", "7", testing::kCursorDown, extended_key('y'), "Y"});
  run.run([&] { run_program(run.game, run.services()); });
  ASSERT_EQ(run.waits.size(), 6u);
  const testing::PictureCopy question = testing::copy_picture(run.waits[0].screen);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(testing::copy_picture(run.waits[i].screen), question) << "after key " << i;
  EXPECT_EQ(run.waits[5].screen.mode(), ScreenMode::graphics);
  EXPECT_EQ(run.waits[5].screen.background(), 1);
}

TEST(StartUp, KeyTypedBeforeTheQuestionAnswersIt) {
  testing::GameRun run;
  // The key is already there when the question comes up, so the program never waits at it and no
  // screen of it is recorded.
  run.type_ahead({"n"});
  run.run([&] { run_program(run.game, run.services()); });
  ASSERT_EQ(run.waits.size(), 1u) << "the first wait is the title's";
  EXPECT_EQ(run.waits[0].screen.mode(), ScreenMode::graphics);
  EXPECT_EQ(run.waits[0].screen.background(), 0);
}

}  // namespace
}  // namespace tp
