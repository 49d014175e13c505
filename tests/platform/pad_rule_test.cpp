#include "platform/ways/pad_rule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tp {
namespace {

using namespace std::chrono_literals;
using Kind = ReadMode::Kind;

const KeyString kUp = extended_key(scan::kUp);
const KeyString kDown = extended_key(scan::kDown);
const KeyString kLeft = extended_key(scan::kLeft);
const KeyString kRight = extended_key(scan::kRight);

ReadMode levels() {
  return ReadMode{Kind::level_letter, {{'A', "NOVICE"}, {'B', "AMATEUR"}, {'C', "ROAMER"}, {'D', "ASSISTANT"}, {'E', "EXPERT"}}};
}
ReadMode mazes() { return ReadMode{Kind::maze_letter, {{'Z', "MULTI-LEVEL MAZE"}, {'A', "ZIGZAG"}}}; }

PadDoes types(std::vector<KeyString> keys) { return PadDoes{std::move(keys), false}; }

// A and B as each wait reads them: the key a keyboard player would type.
struct Answer {
  ReadMode mode;
  PadButton button;
  PadDoes does;
};

TEST(PadRule, AAndBTypeWhatTheWaitTakes) {
  const Answer answers[] = {
      {ReadMode{Kind::yes_no, {}}, PadButton::a, types({"y"})},
      {ReadMode{Kind::yes_no, {}}, PadButton::b, types({"n"})},
      {ReadMode{Kind::any_key, {}}, PadButton::a, types({" "})},
      {ReadMode{Kind::any_key, {}}, PadButton::b, types({"n"})},
      {ReadMode{Kind::play, {}}, PadButton::a, types({" "})},
      {levels(), PadButton::a, types({"a"})},
      {mazes(), PadButton::a, types({"z"})},
      {ReadMode{Kind::any_key, {}}, PadButton::start, PadDoes{{}, true}},
      {ReadMode{Kind::play, {}}, PadButton::start, PadDoes{{}, true}},
      {ReadMode{Kind::yes_no, {}}, PadButton::back, PadDoes{}},
      {ReadMode{Kind::any_key, {}}, PadButton::up, PadDoes{}},
      {ReadMode{Kind::yes_no, {}}, PadButton::left, PadDoes{}},
  };
  for (const Answer& answer : answers) {
    PadRule rule;
    rule.reading(answer.mode);
    EXPECT_EQ(rule.button(answer.button, true, TimePoint{1s}), answer.does)
        << static_cast<int>(answer.mode.kind) << " " << static_cast<int>(answer.button);
    EXPECT_EQ(rule.button(answer.button, false, TimePoint{2s}), PadDoes{}) << "letting go types nothing";
  }
}

TEST(PadRule, UpAndDownMoveTheChoiceWithinTheMenuAndATakesIt) {
  PadRule rule;
  rule.reading(levels());
  EXPECT_EQ(rule.choice_words(), "level A NOVICE");
  rule.button(PadButton::up, true, TimePoint{});
  rule.button(PadButton::up, false, TimePoint{});
  EXPECT_EQ(rule.choice_words(), "level A NOVICE") << "nothing above the first";
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rule.button(PadButton::down, true, TimePoint{}), PadDoes{}) << "a move types nothing";
    rule.button(PadButton::down, false, TimePoint{});
  }
  EXPECT_EQ(rule.choice_words(), "level C ROAMER");
  // The stick moves it as the D-pad does, once each time it leaves the middle.
  rule.stick(0.0, 0.9, TimePoint{});
  rule.stick(0.1, 1.0, TimePoint{});
  EXPECT_EQ(rule.choice_words(), "level D ASSISTANT");
  rule.stick(0.0, 0.0, TimePoint{});
  rule.stick(0.0, 1.0, TimePoint{});
  rule.stick(0.0, 0.0, TimePoint{});
  rule.stick(0.0, 1.0, TimePoint{});
  EXPECT_EQ(rule.choice_words(), "level E EXPERT") << "nothing below the last";
  rule.stick(0.0, 0.0, TimePoint{});
  EXPECT_EQ(rule.button(PadButton::a, true, TimePoint{}), types({"e"}));

  // Each time a menu waits its choice starts at its first letter.
  rule.reading(mazes());
  EXPECT_EQ(rule.choice_words(), "maze Z MULTI-LEVEL MAZE");
  rule.button(PadButton::down, true, TimePoint{});
  EXPECT_EQ(rule.choice_words(), "maze A ZIGZAG");
  rule.button(PadButton::down, false, TimePoint{});
  rule.reading(levels());
  EXPECT_EQ(rule.choice_words(), "level A NOVICE");
  rule.reading(ReadMode{Kind::play, {}});
  EXPECT_EQ(rule.choice_words(), "") << "no menu waits";
  EXPECT_FALSE(rule.choice());
}

// In play a new direction types its cursor key once; holding it types no more.
TEST(PadRule, InPlayTheDpadAndTheStickSteer) {
  PadRule rule;
  rule.reading(ReadMode{Kind::play, {}});
  EXPECT_EQ(rule.button(PadButton::right, true, TimePoint{}), types({kRight}));
  EXPECT_EQ(rule.button(PadButton::up, true, TimePoint{}), types({kUp})) << "the last pressed counts";
  EXPECT_EQ(rule.button(PadButton::up, false, TimePoint{}), types({kRight})) << "back to the one still held";
  EXPECT_EQ(rule.button(PadButton::right, false, TimePoint{}), PadDoes{});
  EXPECT_EQ(rule.button(PadButton::right, true, TimePoint{}), types({kRight})) << "pressed again, typed again";
  EXPECT_EQ(rule.stick(-1.0, 0.0, TimePoint{}), PadDoes{}) << "the D-pad held wins over the stick";
  EXPECT_EQ(rule.button(PadButton::right, false, TimePoint{}), types({kLeft}));

  struct Throw {
    double x, y;
    std::vector<KeyString> keys;
  };
  const Throw throws[] = {
      {0.0, 0.0, {}},       {0.39, 0.0, {}},     {0.0, -0.39, {}},  // within the dead zone
      {0.5, 0.0, {kRight}}, {0.6, 0.2, {}},      {0.6, -0.7, {kUp}},  // its main direction
      {-0.3, -0.8, {}},     {-0.8, 0.5, {kLeft}}, {0.1, 0.9, {kDown}}, {0.0, 0.0, {}}, {0.0, 0.5, {kDown}},
  };
  for (const Throw& t : throws) {
    EXPECT_EQ(rule.stick(t.x, t.y, TimePoint{}).keys, t.keys) << t.x << ", " << t.y;
  }
}

// Back is Q only in play and only once held for half a second.
TEST(PadRule, BackHeldHalfASecondInPlayIsQ) {
  PadRule rule;
  rule.reading(ReadMode{Kind::play, {}});
  EXPECT_EQ(rule.next_due(), kNever);
  EXPECT_EQ(rule.button(PadButton::back, true, TimePoint{10s}), PadDoes{});
  EXPECT_EQ(rule.next_due(), TimePoint{10'500ms});
  EXPECT_EQ(rule.tick(TimePoint{10'499ms}), PadDoes{});
  EXPECT_EQ(rule.tick(TimePoint{10'500ms}), types({"q"}));
  EXPECT_EQ(rule.tick(TimePoint{11s}), PadDoes{}) << "once for a hold";
  EXPECT_EQ(rule.next_due(), kNever);
  rule.button(PadButton::back, false, TimePoint{11s});

  rule.button(PadButton::back, true, TimePoint{20s});
  rule.button(PadButton::back, false, TimePoint{20'400ms});
  EXPECT_EQ(rule.tick(TimePoint{21s}), PadDoes{}) << "a brush does not end a maze";

  rule.button(PadButton::back, true, TimePoint{30s});
  rule.reading(ReadMode{Kind::yes_no, {}});
  EXPECT_EQ(rule.tick(TimePoint{31s}), PadDoes{}) << "the maze ended: the hold no longer counts";
  rule.reading(ReadMode{Kind::play, {}});
  EXPECT_EQ(rule.tick(TimePoint{32s}), PadDoes{}) << "nor in the next one";

  rule.reading(ReadMode{Kind::any_key, {}});
  rule.button(PadButton::back, true, TimePoint{40s});
  EXPECT_EQ(rule.next_due(), kNever);
  EXPECT_EQ(rule.tick(TimePoint{41s}), PadDoes{});
}

// A pad that goes away leaves nothing held: the next press counts afresh.
TEST(PadRule, LettingGoOfEverythingForgetsHeldDirectionsAndBack) {
  PadRule rule;
  rule.reading(ReadMode{Kind::play, {}});
  rule.button(PadButton::left, true, TimePoint{});
  rule.button(PadButton::back, true, TimePoint{1s});
  rule.let_go();
  EXPECT_EQ(rule.next_due(), kNever);
  EXPECT_EQ(rule.tick(TimePoint{5s}), PadDoes{});
  EXPECT_EQ(rule.button(PadButton::left, true, TimePoint{6s}), types({kLeft}));
}

}  // namespace
}  // namespace tp
