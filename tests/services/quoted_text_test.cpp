#include "services/quoted_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tp {
namespace {

using namespace std::string_literals;

struct Quote {
  std::string text;
  std::string shown;  // what quoted() gives
};

class Quoting : public ::testing::TestWithParam<Quote> {};

TEST_P(Quoting, ShowsTheTextWithNothingATerminalWouldActOn) {
  EXPECT_EQ(quoted(GetParam().text), GetParam().shown);
  // A short text is never cut, whichever end a cut would keep. In a path a
  // backslash that parts the folders (on Windows) shows as it is.
  std::string path_shown = GetParam().shown;
  if (std::filesystem::path::preferred_separator == L'\\') {
    for (std::size_t at = path_shown.find("\\\\"); at != std::string::npos; at = path_shown.find("\\\\", at + 1)) {
      path_shown.erase(at, 1);
    }
  }
  EXPECT_EQ(quoted_path(GetParam().text), path_shown);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Quoting,
    ::testing::Values(Quote{"", "''"}, Quote{"sapce", "'sapce'"}, Quote{"two words", "'two words'"},
                      Quote{"it's", "'it's'"}, Quote{"\x1b[2J", "'\\x1b[2J'"},
                      Quote{"\x1b]0;title\x07", "'\\x1b]0;title\\x07'"}, Quote{"a\nb", "'a\\nb'"},
                      Quote{"a\tb\r", "'a\\tb\\r'"}, Quote{"nul\0here"s, "'nul\\x00here'"},
                      Quote{"\x7f", "'\\x7f'"}, Quote{"back\\slash", "'back\\\\slash'"},
                      Quote{"caf\xc3\xa9", "'caf\xc3\xa9'"}, Quote{"\xf0\x9f\x8e\xb2", "'\xf0\x9f\x8e\xb2'"},
                      Quote{"\xe2\x82\xac", "'\xe2\x82\xac'"},
                      // C1 controls, as a lone byte and as a character.
                      Quote{"\x9b" "31m", "'\\x9b31m'"}, Quote{"\xc2\x9b" "31m", "'\\u009b31m'"},
                      Quote{"\xc2\x85", "'\\u0085'"},
                      // Marks that would turn the rest of the line around.
                      Quote{"abc\xe2\x80\xae" "fed", "'abc\\u202efed'"}, Quote{"\xe2\x81\xa6", "'\\u2066'"},
                      Quote{"\xe2\x80\xa8", "'\\u2028'"},
                      // No UTF-8: each byte that starts no character is shown alone.
                      Quote{"\xff\xfe", "'\\xff\\xfe'"}, Quote{"\x80", "'\\x80'"},
                      Quote{"caf\xc3", "'caf\\xc3'"}, Quote{"\xc3(", "'\\xc3('"},
                      Quote{"\xe2\x82", "'\\xe2\\x82'"}, Quote{"\xc0\xaf", "'\\xc0\\xaf'"},
                      Quote{"\xe0\x80\xaf", "'\\xe0\\x80\\xaf'"}, Quote{"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
                      Quote{"\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"}, Quote{"\xf8\x88", "'\\xf8\\x88'"}));

struct Cut {
  const char* name;
  std::string text;
  std::string start;  // what quoted() gives
  std::string end;    // what quoted_path() gives
};

class Cutting : public ::testing::TestWithParam<Cut> {};

TEST_P(Cutting, KeepsAtMost80BytesAndNeverHalfACharacterOrAnEscape) {
  EXPECT_EQ(quoted(GetParam().text), GetParam().start);
  EXPECT_EQ(quoted_path(GetParam().text), GetParam().end);
}

const std::string k40 = std::string(40, 'a');
const std::string kE = "\xc3\xa9";  // é, two bytes

std::string times(int count, const std::string& piece) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, Cutting,
    ::testing::Values(
        Cut{"Just80", std::string(80, 'x'), "'" + std::string(80, 'x') + "'", "'" + std::string(80, 'x') + "'"},
        Cut{"Just81", "y" + std::string(80, 'x'), "'y" + std::string(79, 'x') + "'...",
            "...'" + std::string(80, 'x') + "'"},
        Cut{"AMegabyte", std::string(1 << 20, 'k'), "'" + std::string(80, 'k') + "'...",
            "...'" + std::string(80, 'k') + "'"},
        // An escape counts as long as it shows, and goes whole or not at all.
        Cut{"EscapesAtTheCut", std::string(78, 'x') + "\x1b\x1b" + std::string(78, 'x'),
            "'" + std::string(78, 'x') + "'...", "...'" + std::string(78, 'x') + "'"},
        Cut{"EscapesFillingIt", std::string(30, '\x1b'), "'" + times(20, "\\x1b") + "'...",
            "...'" + times(20, "\\x1b") + "'"},
        // A two-byte character that fits exactly stays, one that would not is left out.
        Cut{"ACharacterThatFits", std::string(78, 'x') + kE, "'" + std::string(78, 'x') + kE + "'",
            "'" + std::string(78, 'x') + kE + "'"},
        Cut{"ACharacterAcrossTheCut", std::string(79, 'x') + kE + "z", "'" + std::string(79, 'x') + "'...",
            "...'" + std::string(77, 'x') + kE + "z'"},
        Cut{"CharactersOnly", "a" + times(41, kE), "'a" + times(39, kE) + "'...", "...'" + times(40, kE) + "'"},
        // A path's end keeps its file name.
        Cut{"ALongPath", "/home/" + k40 + "/" + k40 + "/.config/trundlepaths/trundlepaths.conf",
            "'/home/" + k40 + "/" + std::string(33, 'a') + "'...",
            "...'/" + k40 + "/.config/trundlepaths/trundlepaths.conf'"},
        // Where the end starts inside a run of bytes that are no UTF-8.
        Cut{"StrayBytesAtTheStartOfTheEnd", std::string(100, '\x80') + "end", "'" + times(20, "\\x80") + "'...",
            "...'" + times(19, "\\x80") + "end'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
