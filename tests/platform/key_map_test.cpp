#include "platform/ways/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tp {
namespace {

using Kind = ReadMode::Kind;

const KeyString kUp = extended_key(scan::kUp);
const KeyString kDown = extended_key(scan::kDown);
const KeyString kLeft = extended_key(scan::kLeft);
const KeyString kRight = extended_key(scan::kRight);
const KeyString kF1 = extended_key(scan::kF1);

KeyMap wasd() {
  KeyMap keys;
  EXPECT_EQ(keys.give(0, "w"), std::nullopt);
  EXPECT_EQ(keys.give(1, "s"), std::nullopt);
  EXPECT_EQ(keys.give(2, "a"), std::nullopt);
  EXPECT_EQ(keys.give(3, "d f1"), std::nullopt);
  EXPECT_EQ(keys.give(4, "esc"), std::nullopt);
  EXPECT_EQ(keys.give(5, "j space"), std::nullopt);
  EXPECT_EQ(keys.give(6, "x"), std::nullopt);
  return keys;
}

// A key typed stands for its action only where that action counts, so a
// letter given to a direction still picks its level or maze at a menu.
TEST(KeyMap, GivesTheGameTheKeyATypedKeyStandsForWhereItCounts) {
  const KeyMap keys = wasd();
  struct Typed {
    KeyString typed;
    Kind kind;
    KeyString given;
  };
  const Typed cases[] = {
      {"w", Kind::play, kUp},           {"W", Kind::play, kUp},       {"s", Kind::play, kDown},
      {"a", Kind::play, kLeft},         {"d", Kind::play, kRight},    {kF1, Kind::play, kRight},
      {"\x1b", Kind::play, "q"},        {kUp, Kind::play, kUp},       {"q", Kind::play, "q"},
      {"j", Kind::yes_no, "y"},         {" ", Kind::yes_no, "y"},     {"x", Kind::yes_no, "n"},
      {"y", Kind::yes_no, "y"},         {"w", Kind::yes_no, "w"},     {"j", Kind::play, "j"},
      {"a", Kind::level_letter, "a"},   {"d", Kind::maze_letter, "d"}, {"w", Kind::any_key, "w"},
      {"x", Kind::any_key, "x"},        {"\x1b", Kind::yes_no, "\x1b"},
  };
  for (const Typed& c : cases) {
    EXPECT_EQ(keys.given(c.typed, c.kind), c.given) << c.typed << " at " << static_cast<int>(c.kind);
  }
  EXPECT_EQ(KeyMap{}.given("w", Kind::play), "w") << "no keys given, every key is itself";
}

TEST(KeyMap, RefusesUnknownNamesAndKeysOfAnotherActionAndThenChangesNothing) {
  KeyMap keys = wasd();
  const KeyMap before = keys;
  struct Refused {
    std::size_t action;
    const char* names;
    const char* reason;
  };
  const Refused cases[] = {
      {0, "w wibble", "no key is named 'wibble'"},
      {1, "w", "'w' is key_up's already"},
      {1, "up", "'up' is key_up's already"},
      {2, "q", "'q' is key_quit's already"},
      {2, "Y", "'Y' is key_yes's already"},
      {6, "space", "'space' is key_yes's already"},
      // A name from the settings file is quoted, never put on the terminal as the control it holds.
      {0, "w \x1b]0;title\x07", "no key is named '\\x1b]0;title\\x07'"},
  };
  for (const Refused& c : cases) {
    EXPECT_EQ(keys.give(c.action, c.names), std::optional<std::string>(c.reason)) << c.names;
    EXPECT_EQ(keys, before) << c.names;
  }
  EXPECT_EQ(keys.give(0, "W up"), std::nullopt) << "an action's own keys given to it again";
}

TEST(KeyMap, NamesItsKeysAsAReplayDoesAndAnEmptyLineClearsThem) {
  KeyMap keys = wasd();
  EXPECT_EQ(keys.names_of(3), "d f1");
  EXPECT_EQ(keys.names_of(5), "j space");
  EXPECT_EQ(keys.give(3, "  "), std::nullopt);
  EXPECT_EQ(keys.names_of(3), "");
  EXPECT_EQ(keys.given("d", Kind::play), "d");
}

}  // namespace
}  // namespace tp
