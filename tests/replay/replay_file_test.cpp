/*
 * Pins the text form of a replay in both directions: key names to keys and back, then whole files
 * to entries and back. The key name tests come first because each entry line is a read number
 * followed by such a name. A good text parses to a list of entries, a bad one to an error holding
 * a line number and a message. What the writing functions produce must parse to the entries it
 * came from, so a change to one side needs the matching change to the other.
 */
#include "replay/replay_file.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

struct NamedKey {
  KeyString key;
  const char* name;
};

class KeyNames : public ::testing::TestWithParam<NamedKey> {};

TEST_P(KeyNames, NameAndKeyRoundTrip) {
  EXPECT_EQ(key_name(GetParam().key), GetParam().name);
  EXPECT_EQ(key_from_name(GetParam().name), GetParam().key);
}

// An extended key is two characters, a zero and then the code: 71 is 0x47, so without a name of
// its own it becomes "hex:0047". Codes 59 to 68 are f1 to f10. Space needs a word because blanks
// separate the fields of a line, whereas "#" can stand for itself since it comes after the read
// number.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, KeyNames,
    ::testing::Values(NamedKey{extended_key(72), "up"}, NamedKey{extended_key(80), "down"},
                      NamedKey{extended_key(75), "left"}, NamedKey{extended_key(77), "right"},
                      NamedKey{extended_key(59), "f1"}, NamedKey{extended_key(63), "f5"},
                      NamedKey{extended_key(68), "f10"}, NamedKey{" ", "space"}, NamedKey{"\r", "enter"},
                      NamedKey{"\x1b", "esc"}, NamedKey{"\t", "tab"}, NamedKey{"\b", "backspace"},
                      NamedKey{"\x03", "break"}, NamedKey{"Y", "Y"}, NamedKey{"y", "y"}, NamedKey{"#", "#"},
                      NamedKey{"~", "~"}, NamedKey{"!", "!"}, NamedKey{"0", "0"},
                      NamedKey{KeyString(1, '\0'), "hex:00"}, NamedKey{"\x7f", "hex:7f"},
                      NamedKey{"\xe9", "hex:e9"}, NamedKey{"\n", "hex:0a"},
                      NamedKey{extended_key(71), "hex:0047"}, NamedKey{extended_key(133), "hex:0085"},
                      NamedKey{" M", "hex:204d"}));

TEST(KeyNames, EveryOneAndTwoCharacterKeyRoundTrips) {
  for (int a = 0; a < 256; ++a) {
    const KeyString single(1, static_cast<char>(a));
    EXPECT_EQ(key_from_name(key_name(single)), single) << a;
    // Steps of 17 run from 0 to 255 in 16 values, giving 4096 pairs instead of 65536. With a at 0
    // the step to 68 also meets a named key, f10.
    for (int b = 0; b < 256; b += 17) {
      const KeyString pair{static_cast<char>(a), static_cast<char>(b)};
      EXPECT_EQ(key_from_name(key_name(pair)), pair) << a << " " << b;
    }
  }
}

TEST(KeyNames, UnknownNamesAreRefused) {
  // Hex names take two or four digits, so none, one, three and five are refused. Names are
  // case-sensitive ("UP"), and the function keys stop at f1 and f10.
  for (const char* name : {"", "UP", "f11", "f0", "hex:", "hex:1", "hex:123", "hex:zz", "hex:00000", "ab", "é"}) {
    EXPECT_FALSE(key_from_name(name).has_value()) << name;
  }
  // Reading is wider than writing here, as key_name gives its hex digits in lower case.
  EXPECT_EQ(key_from_name("hex:4A"), "J") << "hex digits in either case";
}

TEST(ReplayFile, ParsesEntriesSkippingBlankAndCommentLines) {
  // The text mixes line endings, indents and wide gaps. "#99 q" must vanish as a comment although
  // a number follows the mark, and the last read number is the largest that 64 bits hold.
  const auto parsed = parse_replay(
      "trundlepaths replay 1\r\n"
      "# a comment\n"
      "\n"
      "0 y\n"
      "  3   space  \r\n"
      "#99 q\n"
      "57 up\n"
      "18446744073709551615 hex:0047\n");
  // The message is evaluated just when the assertion fails, so std::get<ReplayError> does not
  // throw on a good parse.
  ASSERT_TRUE(std::holds_alternative<std::vector<ReplayEntry>>(parsed)) << std::get<ReplayError>(parsed).what;
  const std::vector<ReplayEntry> expected = {
      {0, "y"}, {3, " "}, {57, extended_key(72)}, {18446744073709551615u, extended_key(71)}};
  EXPECT_EQ(std::get<std::vector<ReplayEntry>>(parsed), expected);
}

TEST(ReplayFile, AHeaderAloneIsAnEmptyReplay) {
  const auto parsed = parse_replay("trundlepaths replay 1\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<ReplayEntry>>(parsed));
  EXPECT_TRUE(std::get<std::vector<ReplayEntry>>(parsed).empty());
}

TEST(ReplayFile, LinesAreWrittenTheWayTheyAreRead) {
  const std::vector<ReplayEntry> entries = {{0, "y"}, {4, extended_key(77)}, {9, "\x03"}, {12, "\xb0"}};
  std::string text = std::string(kReplayHeader) + "\n";
  // replay_line ends its line itself, while kReplayHeader needs the newline added above.
  for (const ReplayEntry& entry : entries) text += replay_line(entry);
  EXPECT_EQ(text, "trundlepaths replay 1\n0 y\n4 right\n9 break\n12 hex:b0\n");
  EXPECT_EQ(std::get<std::vector<ReplayEntry>>(parse_replay(text)), entries);
}

// The line counts from 1 and includes the header, blank lines and comments; words is a fragment
// that the message must contain.
struct BadReplay {
  const char* text;
  int line;
  const char* words;
};

class BadReplays : public ::testing::TestWithParam<BadReplay> {};

TEST_P(BadReplays, AreRefusedWithTheLineAndTheFault) {
  const auto parsed = parse_replay(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<ReplayError>(parsed));
  const ReplayError& error = std::get<ReplayError>(parsed);
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_NE(error.what.find(GetParam().words), std::string::npos) << error.what;
}

INSTANTIATE_TEST_SUITE_P(
    Replay, BadReplays,
    ::testing::Values(BadReplay{"", 1, "empty"}, BadReplay{"0 y\n", 1, "trundlepaths replay 1"},
                      BadReplay{"\n", 1, "trundlepaths replay 1"},
                      BadReplay{"trundlepaths replay 2\n0 y\n", 1, "version '2'"},
                      BadReplay{"trundlepaths replay 1\n0 y\n5 up\n5 down\n", 4, "after read 5"},
                      BadReplay{"trundlepaths replay 1\n7 y\n\n# x\n3 y\n", 5, "after read 7"},
                      BadReplay{"trundlepaths replay 1\n0 sapce\n", 2, "unknown key 'sapce'"},
                      BadReplay{"trundlepaths replay 1\nx y\n", 2, "bad read number 'x'"},
                      BadReplay{"trundlepaths replay 1\n-1 y\n", 2, "bad read number '-1'"},
                      BadReplay{"trundlepaths replay 1\n+1 y\n", 2, "bad read number '+1'"},
                      BadReplay{"trundlepaths replay 1\n99999999999999999999 y\n", 2, "bad read number"},
                      BadReplay{"trundlepaths replay 1\n12\n", 2, "a read number and a key"},
                      BadReplay{"trundlepaths replay 1\n12 a b\n", 2, "one key"},
                      BadReplay{"trundlepaths replay 1\n1 y\n2 hex:0\n", 3, "unknown key 'hex:0'"}));

}  // namespace
}  // namespace tp
