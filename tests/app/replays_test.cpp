#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/run.h"
#include "maze/maze_catalogue.h"
#include "maze/show_maze.h"
#include "play/pace.h"
#include "replay/replay_file.h"
#include "services/machine_stop.h"
#include "services/speaker.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/maze_solver.h"
#include "tests/support/screen_reading.h"

namespace tp {
namespace {

// A whole game kept as a replay in tests/replays, played from start-up to the
// play-again question, and what the player must see and hear at its end.
// The replays are made by scripts/make_replays.sh; a change to the mazes, the
// menus or the pace puts them out of step, and they must be made again.
struct ReplayCase {
  const char* file;
  char maze;                // the maze on the screen at the end
  const char* maze_name;    // under the maze, row 23 column 12
  bool multi_level;
  char level;               // the level of play chosen
  const char* score_field;  // row 7 from column 31
  int beeps;                // wall hits heard
  int band;                 // the rating band: its pointer row and its tune
  // Where the ball stopped, when not at the goal.
  std::optional<std::pair<int, int>> ball_away_from_goal;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.file; }

const ReplayCase kSolvedMazes[] = {
    {"maze_a.replay", 'A', "ROCKING HORSE     ", false, 'A', " 100 ", 0, 5, std::nullopt},
    {"maze_b.replay", 'B', "EASY TARGET       ", false, 'E', " 100 ", 0, 5, std::nullopt},
    {"maze_c.replay", 'C', "BUILDING BLOCK    ", false, 'E', " 100 ", 0, 5, std::nullopt},
    {"maze_d.replay", 'D', "TEST PATTERN      ", false, 'E', " 100 ", 0, 5, std::nullopt},
    {"maze_e.replay", 'E', "CIRCLE CIRCLE     ", false, 'E', " 100 ", 0, 5, std::nullopt},
    {"maze_f.replay", 'F', "TRAIL BLAZER      ", false, 'E', " 100 ", 0, 5, std::nullopt},
    {"maze_g.replay", 'G', "GETTING THERE     ", false, 'E', " 100 ", 0, 5, std::nullopt},
    {"maze_h.replay", 'H', "POINTING THE WAY  ", false, 'E', " 100 ", 0, 5, std::nullopt},
    {"maze_i.replay", 'I', "STAIR STEPPING    ", false, 'E', " 100 ", 0, 5, std::nullopt},
    {"maze_j.replay", 'J', "ULTIMATE CHALLENGE", false, 'E', " 100 ", 0, 5, std::nullopt},
};

const ReplayCase kOtherPlay[] = {
    // One step to the right, then Q: the quit's own score text.
    {"quit_in_first_step.replay", 'A', "ROCKING HORSE     ", false, 'E', " 0  ", 0, 1, std::pair{43, 157}},
    // Down in the entry corridor: one step, then against its wall until the
    // score goes from 0 to -1; the field still shows the 0 of that last step.
    {"wall_until_out.replay", 'C', "BUILDING BLOCK    ", false, 'E', " 0  ", 101, 1, std::pair{42, 158}},
    // Mazes A and B solved; maze C left unsteered runs out of points, so the
    // game starts over at maze A, where Q ends it after the first step.
    {"multi_level_start_over.replay", 'A', "ROCKING HORSE     ", true, 'E', " 0  ", 101, 1, std::pair{43, 157}},
};

int delay_count_of(char level) {
  switch (level) {
    case 'A': return 100;
    case 'B': return 75;
    case 'C': return 50;
    case 'D': return 25;
    default: return 2;
  }
}

struct ExpectedTone {
  int frequency_hz;
  double ticks;
};

// The rating tunes the document gives for the bands these games reach.
std::vector<ExpectedTone> band_tune(int band) {
  std::vector<ExpectedTone> tune;
  if (band == 5) {
    for (int pass = 0; pass < 10; ++pass) {
      for (int j = 2000; j <= 2500; j += 50) tune.push_back({j, 0.5});
    }
  } else if (band == 1) {
    for (int i = 400; i >= 100; i -= 5) {
      tune.push_back({i + 10, 0.5});
      tune.push_back({i - 10, 0.5});
    }
  }
  return tune;
}

std::string replay_path(const char* file) { return std::string(TP_TEST_DATA "/replays/") + file; }

// The final picture back on a graphics screen, for reading its text cells
// and pixels with the test helpers.
Screen screen_showing(const HeadlessOutcome& outcome) {
  Screen screen;
  screen.enter_graphics_mode();
  for (int y = 0; y < outcome.height; ++y) {
    for (int x = 0; x < outcome.width; ++x) {
      screen.plot_point(x, y, outcome.pixels[static_cast<std::size_t>(y * outcome.width + x)]);
    }
  }
  return screen;
}

using Pixel = std::pair<int, int>;

std::set<Pixel> pixels_of_colour(const Screen& screen, int colour) {
  std::set<Pixel> found;
  for (int y = 0; y < Screen::kGraphicsHeight; ++y) {
    for (int x = 0; x < Screen::kGraphicsWidth; ++x) {
      if (screen.read_pixel(x, y) == colour) found.insert({x, y});
    }
  }
  return found;
}

std::set<Pixel> ball_figure(int x, int y) { return {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}; }

// Where a ball's figure in colour 1 shows on the picture, besides the maze's
// own light blue: every centre whose four pixels, with the maze's, make up
// all the light blue there is. The centre itself is never painted, so the
// candidates are the neighbours of light blue pixels.
std::vector<Pixel> ball_centres(const std::set<Pixel>& light_blue, const std::set<Pixel>& maze_light_blue) {
  std::set<Pixel> candidates;
  for (const auto& [x, y] : light_blue) {
    const std::set<Pixel> around = ball_figure(x, y);
    candidates.insert(around.begin(), around.end());
  }
  std::vector<Pixel> centres;
  for (const auto& [x, y] : candidates) {
    std::set<Pixel> expected = maze_light_blue;
    const std::set<Pixel> figure = ball_figure(x, y);
    expected.insert(figure.begin(), figure.end());
    if (expected == light_blue) centres.push_back({x, y});
  }
  return centres;
}

class Replays : public ::testing::TestWithParam<ReplayCase> {
 protected:
  // The replay played by the program in-process, as the command line
  // --headless --replay FILE asks for it.
  HeadlessOutcome play(const std::string& file) {
    Options options;
    options.headless = true;
    options.replay_path = file;
    HeadlessOutcome outcome;
    RunHooks hooks;
    hooks.after_headless_game = [&](const HeadlessOutcome& o) { outcome = o; };
    std::ostringstream out, err;
    status_ = run(options, out, err, hooks);
    out_ = out.str();
    err_ = err.str();
    return outcome;
  }

  int status_ = -1;
  std::string out_, err_;
};

TEST_P(Replays, EndsAtThePlayAgainQuestionWithStatus0) {
  const HeadlessOutcome outcome = play(replay_path(GetParam().file));
  EXPECT_EQ(status_, exit_status::kOk) << err_;
  EXPECT_EQ(outcome.reason, "waiting for a key") << "a replay that went astray stops out of step";
  EXPECT_EQ(out_, outcome.summary() + "\n");
  EXPECT_EQ(err_, "");

  const Screen screen = screen_showing(outcome);
  for (int row = 10; row <= 14; ++row) {
    const char pointer = row == 15 - GetParam().band ? '\x1a' : ' ';
    EXPECT_EQ(testing::graphics_cell_text(screen, row, 28), pointer) << "rating pointer column, row " << row;
  }
  EXPECT_EQ(testing::graphics_text_at(screen, 18, 29, 11), "PLAY AGAIN?");
  EXPECT_EQ(testing::graphics_text_at(screen, 19, 32, 5), "(Y/N)");
  const std::string field = GetParam().score_field;
  EXPECT_EQ(testing::graphics_text_at(screen, 7, 31, static_cast<int>(field.size())), field);
  EXPECT_EQ(testing::graphics_text_at(screen, 23, 12, 18), GetParam().maze_name);
  // The mode label; its twelfth cell lies under the maze's frame.
  EXPECT_EQ(testing::graphics_text_at(screen, 16, 1, 11), GetParam().multi_level ? "MULTI-LEVEL" : std::string(11, ' '));
}

TEST_P(Replays, TheBallStopsWhereThePlayEnded) {
  const HeadlessOutcome outcome = play(replay_path(GetParam().file));
  const Screen screen = screen_showing(outcome);
  Screen maze_alone;
  maze_alone.enter_graphics_mode();
  show_maze(maze_alone, maze_by_letter(GetParam().maze));

  const std::vector<Pixel> centres = ball_centres(pixels_of_colour(screen, 1), pixels_of_colour(maze_alone, 1));
  ASSERT_FALSE(centres.empty()) << "the picture's light blue is the maze's and one ball's";
  if (const auto& stopped = GetParam().ball_away_from_goal) {
    EXPECT_EQ(centres, std::vector<Pixel>{*stopped});
    EXPECT_FALSE(testing::ball_at_goal(maze_alone, stopped->first, stopped->second));
  } else {
    bool at_goal = false;
    for (const auto& [x, y] : centres) at_goal = at_goal || testing::ball_at_goal(maze_alone, x, y);
    EXPECT_TRUE(at_goal) << "the ball touches the light blue square";
  }
}

TEST_P(Replays, SoundsTheWallHitsThenTheBandsTune) {
  const HeadlessOutcome outcome = play(replay_path(GetParam().file));
  std::vector<ExpectedTone> expected(static_cast<std::size_t>(GetParam().beeps),
                                     {speaker_timing::kBeepHz, speaker_timing::kBeepTicks});
  const std::vector<ExpectedTone> tune = band_tune(GetParam().band);
  expected.insert(expected.end(), tune.begin(), tune.end());

  ASSERT_EQ(outcome.tones.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(outcome.tones[i].frequency_hz, expected[i].frequency_hz) << "tone " << i;
    EXPECT_EQ(outcome.tones[i].length, speaker_timing::ticks_to_duration(expected[i].ticks)) << "tone " << i;
  }
}

class SolvedMaze : public Replays {};

// A solved maze's replay says in its header how many steps the ball took;
// at the level chosen they take the play until the tune begins.
TEST_P(SolvedMaze, ItsStepsTakeTheTimeOfItsLevel) {
  const std::string text = testing::read_text(replay_path(GetParam().file));
  std::smatch header;
  ASSERT_TRUE(std::regex_search(text, header, std::regex("\n# maze (.) at level (.), solved in ([0-9]+) steps\n")))
      << text.substr(0, 200);
  EXPECT_EQ(header[1].str(), std::string(1, GetParam().maze));
  EXPECT_EQ(header[2].str(), std::string(1, GetParam().level));
  const int steps = std::stoi(header[3].str());

  const auto entries = std::get<std::vector<ReplayEntry>>(parse_replay(text));
  ASSERT_GE(entries.size(), 6u);
  EXPECT_EQ(entries[3].key, std::string(1, GetParam().level));
  EXPECT_EQ(entries[4].key, std::string(1, GetParam().maze));
  // The play loop's first read is its key wait, read 5; then one poll a step.
  EXPECT_LT(entries.back().read, 5u + static_cast<unsigned>(steps));

  const HeadlessOutcome outcome = play(replay_path(GetParam().file));
  const Duration step = pace::kStepWork + pace::kDelayIteration * delay_count_of(GetParam().level);
  ASSERT_FALSE(outcome.tones.empty());
  const Duration play_time = outcome.tones.front().start;
  EXPECT_GE(play_time, step * (steps - 1));
  EXPECT_LE(play_time, step * (steps + 1));
}

// The real program, as a user runs it, with both outputs; the sound track
// is what takes the time, so one short game is enough.
class ThroughTheProgram : public Replays {};

TEST_P(ThroughTheProgram, EndsWithStatus0AndWritesTheLastPictureAndTheSound) {
  testing::TempFolder temp;
  const std::string png_path = temp.path("end.png");
  const std::string wav_path = temp.path("end.wav");
  const std::string command = "'" TP_PROGRAM "' --headless --replay '" + replay_path(GetParam().file) +
                              "' --screenshot '" + png_path + "' --wav '" + wav_path + "' >'" +
                              temp.path("stdout") + "' 2>'" + temp.path("stderr") + "' </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testing::read_text(temp.path("stderr")), "");

  const HeadlessOutcome in_process = play(replay_path(GetParam().file));
  EXPECT_EQ(testing::read_text(temp.path("stdout")), in_process.summary() + "\n");
  EXPECT_TRUE(std::regex_match(testing::read_text(temp.path("stdout")),
                               std::regex("stopped: waiting for a key; reads [0-9]+; game time [0-9]+\\.[0-9]{3} s\n")));

  const testing::ReadPng png = testing::read_png(png_path);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  EXPECT_EQ(png.pixels, in_process.pixels) << "the screenshot is the picture the run ended on";

  const std::string wav = testing::read_text(wav_path);
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  ASSERT_EQ(wav.substr(36, 4), "data");
  // The last tone of the tune still sounds when the run stops at the
  // question; the track plays it to its end.
  const Tone& last = in_process.tones.back();
  const double seconds = to_seconds(last.start + last.length);
  const double samples = static_cast<double>(wav.size() - 44) / 2;
  EXPECT_NEAR(samples, seconds * 48'000, 2);
}

std::string case_name(const ::testing::TestParamInfo<ReplayCase>& info) {
  const std::string file = info.param.file;
  return file.substr(0, file.find('.'));
}

INSTANTIATE_TEST_SUITE_P(SolvedMazes, Replays, ::testing::ValuesIn(kSolvedMazes), case_name);
INSTANTIATE_TEST_SUITE_P(OtherPlay, Replays, ::testing::ValuesIn(kOtherPlay), case_name);
INSTANTIATE_TEST_SUITE_P(Games, SolvedMaze, ::testing::ValuesIn(kSolvedMazes), case_name);
INSTANTIATE_TEST_SUITE_P(ShortestSolved, ThroughTheProgram, ::testing::Values(kSolvedMazes[2]), case_name);

}  // namespace
}  // namespace tp
