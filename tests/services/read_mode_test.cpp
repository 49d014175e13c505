#include "services/read_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tp {
namespace {

using Kind = ReadMode::Kind;

const ReadMode kLevels{Kind::level_letter, {{'A', "NOVICE"}, {'B', "AMATEUR"}, {'E', "EXPERT"}}};
const ReadMode kMazes{Kind::maze_letter, {{'Z', "MULTI-LEVEL MAZE"}, {'A', "ZIGZAG"}}};

struct Case {
  const char* what;
  ReadMode mode;
  std::vector<KeyString> asked;
  std::vector<KeyString> not_asked;
};

TEST(AsksFor, ShowsTheKeysEachReadTakesAndNoOthers) {
  const std::vector<Case> cases = {
      {"a page takes every key",
       {Kind::any_key, {}},
       {" ", "q", "\r", extended_key(scan::kF1), extended_key(scan::kUp)},
       {""}},
      {"a question takes Y and N in either case",
       {Kind::yes_no, {}},
       {"y", "Y", "n", "N"},
       {"q", " ", "yy", extended_key(scan::kUp), ""}},
      {"the level menu takes its letters only", kLevels, {"a", "A", "b", "E", "e"}, {"c", "d", "z", "y", " ", "ab"}},
      // Z is among the maze menu's letters, and no letter beyond its own.
      {"the maze menu takes its own letters", kMazes, {"z", "Z", "a"}, {"b", "j", extended_key(scan::kDown)}},
      {"a menu with no letters takes none", {Kind::maze_letter, {}}, {}, {"a", "z"}},
      {"play takes the cursor keys and Q",
       {Kind::play, {}},
       {extended_key(scan::kUp), extended_key(scan::kDown), extended_key(scan::kLeft), extended_key(scan::kRight), "q",
        "Q"},
       {" ", "y", extended_key(scan::kHome), extended_key(scan::kF1), KeyString(1, static_cast<char>(scan::kUp)), ""}},
  };
  for (const Case& c : cases) {
    for (const KeyString& key : c.asked)
      EXPECT_TRUE(asks_for(c.mode, key)) << c.what << ": key of " << key.size() << " bytes " << key;
    for (const KeyString& key : c.not_asked)
      EXPECT_FALSE(asks_for(c.mode, key)) << c.what << ": key of " << key.size() << " bytes " << key;
  }
}

}  // namespace
}  // namespace tp
