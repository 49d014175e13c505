#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "play/pace.h"
#include "play/play_loop.h"
#include "services/font.h"
#include "tests/support/machine.h"
#include "tests/support/scripted_reads.h"

namespace tp {
namespace {

using namespace std::chrono_literals;

const KeyString kUp = extended_key(scan::kUp);
const KeyString kDown = extended_key(scan::kDown);
const KeyString kLeft = extended_key(scan::kLeft);
const KeyString kRight = extended_key(scan::kRight);
const Duration kBeep = speaker_timing::ticks_to_duration(4);

// A single maze on an open graphics screen, with the keys of play scripted by
// read number: read 0 is the wait for the first key, read k the poll of step k.
class PlayLoop : public ::testing::Test {
 protected:
  PlayLoop() {
    m.services.keyboard.add_hook(reads);
    m.screen().enter_graphics_mode();
    game.play_mode = kSingleMaze;
    game.delay_count = 2;
    // The place and time are stored before the stop is thrown, so the entry for the last read
    // exists and tests may index it. With stop_after empty the loop has to end by itself, through
    // a quit, the goal or the last point.
    reads.on_read([this](std::uint64_t read, ReadKind, const KeyString&) {
      ball_at.push_back({game.ball_x, game.ball_y});
      read_times.push_back(m.platform.now());
      if (stop_after && read >= *stop_after) throw MachineStop(0, "test over");
    });
  }

  PlayOutcome play() { return play_loop(game, m.services); }
  // Plays until read `last`, then stops the machine.
  void play_until_read(std::uint64_t last) {
    stop_after = last;
    EXPECT_THROW(play(), MachineStop);
  }
  // The ball is four pixels of colour 1 around a centre that is not looked at. The goal has the
  // same colour, so this cannot tell the two apart where they touch.
  bool ball_drawn_at(int x, int y) {
    Screen& s = m.screen();
    return s.read_pixel(x - 1, y) == 1 && s.read_pixel(x + 1, y) == 1 && s.read_pixel(x, y - 1) == 1 &&
           s.read_pixel(x, y + 1) == 1;
  }
  // Compares the field pixel by pixel with the font, from x 240 and y 48, and wants colour 3 for
  // set bits and 0 for the rest. Blanks in `text` are therefore checked too: " 0  " fails if a
  // digit of an older, longer score is left behind.
  bool score_field_shows(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Glyph& g = glyph_for(static_cast<unsigned char>(text[i]));
      for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx) {
          const int want = (g[static_cast<std::size_t>(dy)] & (0x80 >> dx)) ? 3 : 0;
          if (m.screen().read_pixel((30 + static_cast<int>(i)) * 8 + dx, 6 * 8 + dy) != want) return false;
        }
    }
    return true;
  }
  std::size_t beeps() const { return m.platform.tones().size(); }

  testing::Machine m;
  testing::ScriptedReads reads;
  GameState game;
  std::optional<std::uint64_t> stop_after;
  std::vector<std::pair<int, int>> ball_at;
  std::vector<TimePoint> read_times;
};

TEST_F(PlayLoop, BallMovesOnePixelPerStepAndStopsAtAWall) {
  m.screen().draw_line(60, 150, 60, 165, 2);
  reads.set(0, kRight);
  play_until_read(20);
  for (std::uint64_t k = 1; k <= 16; ++k) EXPECT_EQ(ball_at[k], (std::pair{42 + static_cast<int>(k), 157})) << k;
  // The leading pixel at x + 2 meets the wall: the ball stays at 58 and presses on.
  EXPECT_EQ(ball_at[17], (std::pair{58, 157}));
  EXPECT_EQ(ball_at[20], (std::pair{58, 157}));
  EXPECT_TRUE(ball_drawn_at(58, 157));
  // Steps 17 to 20 each run into the wall at x 60, and each costs one point and sounds one beep:
  // 100 - 4 = 96.
  EXPECT_EQ(game.score, 96);
  EXPECT_EQ(beeps(), 4u);
}

TEST_F(PlayLoop, PressingAgainstAWallLosesPointsAtTheBeepsRateToTheLastPoint) {
  m.screen().draw_line(45, 150, 45, 165, 2);
  reads.set(0, kRight);
  const TimePoint start = m.platform.now();
  EXPECT_EQ(play(), PlayOutcome::maze_over);
  // Play goes on at 0 points and ends only below it, which is why 100 points last for 101 hits.
  EXPECT_EQ(game.score, -1);
  // 101 hits, the beeps back to back at 800 Hz.
  const auto& tones = m.platform.tones();
  ASSERT_EQ(tones.size(), 101u);
  for (std::size_t i = 1; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].start, tones[i - 1].start + tones[i - 1].length);
    EXPECT_EQ(tones[i].frequency_hz, 800);
  }
  // The loop returns while the last beep is still sounding, so the time lies between 100 and 101
  // beeps.
  EXPECT_LT(m.platform.now() - start, 101 * kBeep);
  EXPECT_GT(m.platform.now() - start, 100 * kBeep);
  // The field was printed before the last hit, so it still shows 0.
  EXPECT_TRUE(score_field_shows(" 0 "));
  EXPECT_TRUE(ball_drawn_at(43, 157));
}

TEST_F(PlayLoop, QuitAsTheFirstKeyRunsNoStep) {
  reads.set(0, "q");
  EXPECT_EQ(play(), PlayOutcome::quit);
  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(m.services.keyboard.reads_made(), 1u);
  EXPECT_TRUE(score_field_shows(" 0  "));
  EXPECT_TRUE(ball_drawn_at(42, 157));
  EXPECT_EQ(m.platform.now(), TimePoint{0});
}

TEST_F(PlayLoop, QuitDuringPlayEndsAtTheNextTest) {
  reads.set(0, kRight);
  reads.set(5, "Q");
  EXPECT_EQ(play(), PlayOutcome::quit);
  // The Q comes with the poll of step 5, when the ball is already at 42 + 5 = 47. No step 6
  // follows, so the reads are the first key and five polls.
  EXPECT_EQ(m.services.keyboard.reads_made(), 6u);
  EXPECT_EQ(game.score, 0);
  EXPECT_TRUE(ball_drawn_at(47, 157));
}

struct SteerCase {
  KeyString key;
  int x, y;  // where the ball is after three steps, from (42,157) moving up
};

TEST_F(PlayLoop, CapitalHPKMSteerLikeTheCursorKeysAndNothingElseDoes) {
  const SteerCase cases[] = {
      {"H", 42, 154}, {"P", 42, 160}, {"K", 39, 157}, {"M", 45, 157},
      {kUp, 42, 154}, {kDown, 42, 160}, {kLeft, 39, 157}, {kRight, 45, 157},
      {"h", 42, 157}, {"p", 42, 157}, {"k", 42, 157}, {"m", 42, 157},
      {" ", 42, 157}, {"x", 42, 157}, {extended_key(scan::kF1), 42, 157},
  };
  // The scan code that ends a cursor key's string is the same byte as one of the capitals H, P, K
  // and M, so both kinds give the same move. Small letters are other bytes and leave the ball at
  // its start. Each case gets its own machine, as the read count has to begin at 0 again.
  for (const SteerCase& c : cases) {
    testing::Machine fresh;
    testing::ScriptedReads script({{0, c.key}});
    fresh.services.keyboard.add_hook(script);
    fresh.screen().enter_graphics_mode();
    GameState g;
    g.play_mode = kSingleMaze;
    g.delay_count = 2;
    script.on_read([&](std::uint64_t read, ReadKind, const KeyString&) {
      if (read == 3) throw MachineStop(0, "enough");
    });
    EXPECT_THROW(play_loop(g, fresh.services), MachineStop);
    EXPECT_EQ((std::pair{g.ball_x, g.ball_y}), (std::pair{c.x, c.y})) << "key code " << int(static_cast<unsigned char>(c.key.back()));
  }
}

TEST_F(PlayLoop, OnlyTheLastCharacterOfAKeyCountsAndOtherKeysKeepTheDirection) {
  reads.set(0, kUp);
  reads.set(2, "a");      // ignored: the ball keeps going up
  reads.set(3, " M");     // a two-character string ending in M turns it right
  // K is no hex digit, so the escape ends at 1b and the string has two characters.
  reads.set(5, "\x1bK");  // and this one left
  play_until_read(7);
  EXPECT_EQ(ball_at[3], (std::pair{42, 154}));
  EXPECT_EQ(ball_at[5], (std::pair{44, 154}));
  EXPECT_EQ(ball_at[7], (std::pair{42, 154}));
}

struct GoalCase {
  const char* where;
  KeyString key;
  int goal_x, goal_y;  // one goal-coloured pixel
  int ball_x;          // where the ball stops
};

TEST_F(PlayLoop, GoalTouchedByAnyOfTheFourPixelsEndsPlayAfterThatStep) {
  const GoalCase cases[] = {
      {"ahead", kRight, 50, 157, 49},
      {"above", kRight, 50, 156, 50},
      {"below", kRight, 50, 158, 50},
      {"behind the way left", kLeft, 38, 157, 39},
  };
  for (const GoalCase& c : cases) {
    testing::Machine fresh;
    testing::ScriptedReads script({{0, c.key}});
    fresh.services.keyboard.add_hook(script);
    fresh.screen().enter_graphics_mode();
    fresh.screen().plot_point(c.goal_x, c.goal_y, 1);
    GameState g;
    g.play_mode = kSingleMaze;
    g.delay_count = 2;
    EXPECT_EQ(play_loop(g, fresh.services), PlayOutcome::maze_over) << c.where;
    EXPECT_EQ(g.goal_reached, 1) << c.where;
    // The ball stops as soon as one of its four pixels lies on the goal: moving right, its right
    // pixel is at 49 + 1 = 50, while a goal one row above or below is met only with the centre at
    // 50.
    EXPECT_EQ(g.ball_x, c.ball_x) << c.where;
    EXPECT_EQ(g.score, 100) << c.where;
    // The key poll of the last step still ran.
    EXPECT_EQ(fresh.services.keyboard.reads_made(), static_cast<std::uint64_t>(std::abs(c.ball_x - 42) + 1)) << c.where;
  }
}

TEST_F(PlayLoop, NonDirectionFirstKeyLeavesTheBallStandingAndTheCentreTestFindsTheGoal) {
  m.screen().plot_point(42, 157, 1);  // under the ball's centre, which it never paints
  reads.set(0, " ");
  EXPECT_EQ(play(), PlayOutcome::maze_over);
  EXPECT_EQ(game.score, 100);
  EXPECT_EQ((std::pair{game.ball_x, game.ball_y}), (std::pair{42, 157}));
  // One read for the first key and one for the poll of the single step that finds the goal.
  EXPECT_EQ(m.services.keyboard.reads_made(), 2u);
}

TEST_F(PlayLoop, QuitWinsOverTheGoalInTheSameStep) {
  m.screen().plot_point(42, 157, 1);
  reads.set(0, " ");
  // Read 1 is the poll of the very step in which the centre lies on the goal, so both endings are
  // due at once.
  reads.set(1, "Q");
  EXPECT_EQ(play(), PlayOutcome::quit);
  EXPECT_EQ(game.score, 0);
  EXPECT_TRUE(score_field_shows(" 0  "));
}

TEST_F(PlayLoop, TextIsAWallToTheBall) {
  m.screen().set_text_cursor(20, 7);  // x 48-55, y 152-159
  m.screen().print_text("I", false);
  reads.set(0, kRight);
  play_until_read(12);
  EXPECT_EQ(game.score, 100 - static_cast<int>(beeps()));
  EXPECT_GT(beeps(), 0u);
  // Twelve free steps would take the ball to x 54, so a place left of 52 shows that the letter
  // held it back.
  EXPECT_LT(game.ball_x, 52);
}

TEST_F(PlayLoop, MultiLevelStartsMovingRightAtOnceWithTheScoreCarried) {
  game.play_mode = kMultiLevel;
  game.score = 57;
  play_until_read(4);
  EXPECT_EQ(ball_at[0], (std::pair{43, 157}));  // the first read is a poll of the first step
  EXPECT_EQ(ball_at[4], (std::pair{47, 157}));
  EXPECT_EQ(game.score, 57);
  EXPECT_EQ(game.direction_key, " M");
  EXPECT_TRUE(score_field_shows(" 57 "));
}

TEST_F(PlayLoop, MultiLevelClearsTheGoalFlagForTheNextMaze) {
  game.play_mode = kMultiLevel;
  game.score = 30;
  m.screen().plot_point(46, 157, 1);
  EXPECT_EQ(play(), PlayOutcome::maze_over);
  // A single maze leaves this flag at 1 when the goal is reached. Here it has to be 0 again on
  // return, or the next maze would start with its goal already marked as reached.
  EXPECT_EQ(game.goal_reached, 0);
  EXPECT_EQ(game.score, 30);
}

struct PaceCase {
  int delay_count;
  Duration step;
};

TEST_F(PlayLoop, EachStepTakesTwentyMillisecondsPlusTheDelay) {
  for (const PaceCase c : {PaceCase{2, 22ms}, PaceCase{25, 45ms}, PaceCase{50, 70ms}, PaceCase{100, 120ms}}) {
    testing::Machine fresh;
    testing::ScriptedReads script;
    fresh.services.keyboard.add_hook(script);
    fresh.screen().enter_graphics_mode();
    fresh.platform.press_at(TimePoint{1s}, kRight);
    std::vector<TimePoint> times;
    script.on_read([&](std::uint64_t read, ReadKind, const KeyString&) {
      times.push_back(fresh.platform.now());
      if (read == 6) throw MachineStop(0, "enough");
    });
    GameState g;
    g.play_mode = kSingleMaze;
    g.delay_count = c.delay_count;
    EXPECT_THROW(play_loop(g, fresh.services), MachineStop);
    ASSERT_EQ(times.size(), 7u);
    EXPECT_EQ(times[0], TimePoint{1s});
    // The first step has only its delay before the poll; the 20 ms come in from the second step
    // on. The pace counts from the key at 1 s, so the long wait for it is not made up for.
    EXPECT_EQ(times[1], TimePoint{1s} + pace::kDelayIteration * c.delay_count);
    for (std::size_t k = 2; k < times.size(); ++k) EXPECT_EQ(times[k] - times[k - 1], c.step) << c.delay_count;
  }
}

TEST_F(PlayLoop, AfterAStallThePaceStartsAgainInsteadOfCatchingUp) {
  reads.set(0, kRight);
  // This handler takes the place of the fixture's, so it has to store the times itself, and
  // stop_after has no effect here.
  reads.on_read([this](std::uint64_t read, ReadKind, const KeyString&) {
    read_times.push_back(m.platform.now());
    if (read == 3) m.services.clock.sleep_until(m.platform.now() + 1s);  // the window was dragged
    if (read == 6) throw MachineStop(0, "enough");
  });
  EXPECT_THROW(play(), MachineStop);
  ASSERT_EQ(read_times.size(), 7u);
  // The stall has used up the 20 ms part of the step, and only the delay of 2 ms is added to it.
  // The second lost is worth about 45 steps of 22 ms; a loop that tried to make them up would show
  // gaps shorter than 22 ms next.
  EXPECT_EQ(read_times[4] - read_times[3], 1s + 2ms);
  EXPECT_EQ(read_times[5] - read_times[4], 22ms);
  EXPECT_EQ(read_times[6] - read_times[5], 22ms);
}

}  // namespace
}  // namespace tp
