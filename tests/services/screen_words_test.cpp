#include "services/screen_words.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/machine.h"

namespace tp {
namespace {

struct WordsCase {
  const char* what;
  std::function<void(Screen&)> draw;
  std::string words;
};

TEST(ScreenWords, ReadsTheWordsEachScreenShowsAsPlainText) {
  const std::vector<WordsCase> cases = {
      {"an empty text screen", [](Screen& s) { s.enter_text_mode(); }, ""},
      {"the text screen's rows, blanks cut and runs of blanks as one",
       [](Screen& s) {
         s.enter_text_mode();
         s.set_text_cursor(3, 10);
         s.print_text("DO YOU   NEED", false);
         s.set_text_cursor(20, 1);
         s.print_text("INSTRUCTIONS (Y/N)?", false);
       },
       "DO YOU NEED\nINSTRUCTIONS (Y/N)?"},
      {"the last column of an 80-column row",
       [](Screen& s) {
         s.enter_text_mode();
         s.set_text_cursor(1, 78);
         s.print_text("END", false);
       },
       "END"},
      {"the graphics screen's texts, read from their glyphs",
       [](Screen& s) {
         s.enter_graphics_mode();
         s.set_text_cursor(18, 29);
         s.print_text("PLAY AGAIN?", false);
         s.set_text_cursor(19, 32);
         s.print_text("(Y/N)", false);
       },
       "PLAY AGAIN?\n(Y/N)"},
      {"a drawing is no word, and the cell it crosses reads as a blank",
       [](Screen& s) {
         s.enter_graphics_mode();
         s.set_text_cursor(5, 1);
         s.print_text("SCORE 100", false);
         s.draw_line(0, 100, 319, 100, 2);
         s.draw_line(60, 32, 60, 39, 1);
       },
       "SCORE 1 0"},
  };
  for (const WordsCase& c : cases) {
    testing::Machine m;
    c.draw(m.screen());
    EXPECT_EQ(screen_words(m.screen()), c.words) << c.what;
  }
}

}  // namespace
}  // namespace tp
