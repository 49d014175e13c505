#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "maze/maze_catalogue.h"
#include "maze/maze_file.h"
#include "services/screen.h"
#include "tests/support/screen_reading.h"
#include "tests/support/png_file.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/maze/broken_maze_files.h"
#include "maze/maze_check.h"
#include "replay/replay_file.h"
#include "tests/support/steered_game.h"

// Mazes of one's own through the real program: checked, written out, solved
// into a replay and played.

namespace tp {
namespace {

namespace fs = std::filesystem;

// The program is started after a change of folder, so this has to be an absolute path. It ends in
// a slash, and file names are appended directly.
const std::string kMazes = TP_TEST_DATA "/../mazes/";
// The character expected right before the rating when the final screen is read as text.
constexpr char kPointer = 26;

class OwnMazeProgram : public ::testing::Test {
 protected:
  // Runs the program in the test's folder with the arguments (quoted for
  // the shell); returns its exit status and keeps what it wrote.
  int run(const std::string& args) {
    // TP_PROGRAM has to be a string literal, since it is joined to its neighbours at compile time.
    // The single quotes hold only while neither path contains one itself.
    const testing::ShellEnd end =
        testing::run_as_user("cd '" + temp_.folder().string() + "' && '" TP_PROGRAM "' " + args, temp_.folder());
    out_ = end.out;
    err_ = end.err;
    return end.status;
  }
  void write(const char* name, const std::string& text) {
    // Binary mode keeps line endings as given. The unnamed stream is closed at the end of this
    // statement, so the file is complete before a run reads it.
    std::ofstream(temp_.path(name), std::ios::binary) << text;
  }
  // The headless picture of a PNG screenshot, to read its text.
  Screen screen_of(const char* png_name) {
    const testing::ReadPng png = testing::read_png(temp_.path(png_name));
    Screen screen;
    screen.enter_graphics_mode();
    // An ASSERT can't be used in a function that returns a value, so failures are recorded here
    // and the return below does the stopping.
    EXPECT_TRUE(png.ok);
    EXPECT_EQ(png.width, Screen::kGraphicsWidth);
    if (!png.ok || png.width != Screen::kGraphicsWidth) return screen;
    // Pixels lie row after row: with a width of w, the point x = 3, y = 2 is at index 2 * w + 3.
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) screen.plot_point(x, y, png.pixels[static_cast<std::size_t>(y * png.width + x)]);
    return screen;
  }

  // GoogleTest builds a new fixture for each test, so the folder starts afresh and a file found
  // missing was not left out by an earlier test's doing.
  testing::TempFolder temp_;
  std::string out_, err_;
};

TEST_F(OwnMazeProgram, ChecksEveryMazeOfOurOwnWithOneLineEach) {
  EXPECT_EQ(run("--check-maze '" + kMazes + "zigzag.maze' --check-maze '" + kMazes + "spiral.maze' --check-maze '" +
                kMazes + "first_steps.maze'"),
            0);
  EXPECT_EQ(err_, "");
  // The text stops before the run's length, which is therefore not pinned here. A search is used
  // because the lines of all three mazes share one output.
  EXPECT_NE(out_.find(kMazes + "zigzag.maze: \"ZIGZAG\" keeps every rule and can be finished: the shortest wall-free run is "),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find(kMazes + "spiral.maze: \"SPIRAL STAIRS\" keeps every rule"), std::string::npos) << out_;
  EXPECT_NE(out_.find(kMazes + "first_steps.maze: \"FIRST STEPS\" keeps every rule"), std::string::npos) << out_;
}

class BrokenMazeProgram : public OwnMazeProgram, public ::testing::WithParamInterface<testing::BrokenFile> {};
INSTANTIATE_TEST_SUITE_P(OnePerCheck, BrokenMazeProgram, ::testing::ValuesIn(testing::kBrokenFiles));

// The check says every fault with its line and fails; a game with the maze
// is refused with the first before anything is played or written.
TEST_P(BrokenMazeProgram, IsRefusedWithItsLineAndNothingIsPlayed) {
  write("my.maze", GetParam().text);
  EXPECT_EQ(run("--check-maze my.maze"), 2);
  EXPECT_EQ(out_, "");
  std::string every_line;
  for (const std::string& line : GetParam().all()) every_line += "trundlepaths: " + line + "\n";
  EXPECT_EQ(err_, every_line);

  EXPECT_EQ(run("--headless --maze my.maze --screenshot end.png --record keys.replay"), 2);
  EXPECT_EQ(out_, "") << "no game was run";
  EXPECT_EQ(err_, "trundlepaths: " + GetParam().line + "\n");
  EXPECT_FALSE(fs::exists(temp_.path("end.png")));
  EXPECT_FALSE(fs::exists(temp_.path("keys.replay")));
}

TEST_F(OwnMazeProgram, SaysEveryFileAndFailsWhenOneIsBad) {
  write("good.maze", testing::kFirstSteps);
  write("bad.maze", testing::with_line(testing::kFirstSteps, 4, "plot_point 95 155"));
  EXPECT_EQ(run("--check-maze good.maze --check-maze bad.maze --check-maze missing.maze"), 2);
  EXPECT_EQ(out_.rfind("good.maze: \"FIRST STEPS\" keeps every rule", 0), 0u) << out_;
  const std::string bad_lines =
      "trundlepaths: bad.maze line 3: the goal cannot be reached: the ball gets no nearer than (93,65), 27 pixels from "
      "the goal\n"
      "trundlepaths: bad.maze line 4: the second operation must be plot_point 90 155, where the maze frame is drawn "
      "from\n"
      "trundlepaths: bad.maze line 5: the path goes outside the maze's area, x 40-215, y 35-160, to (220,35)\n"
      "trundlepaths: bad.maze line 5: the entry corridor must stay open, but (45,156) is drawn on\n"
      "trundlepaths: bad.maze line 8: when the last operation has run, the maze frame or the entry corridor has a gap "
      "at (90,35)\n";
  EXPECT_EQ(err_, bad_lines + "trundlepaths: cannot read the maze 'missing.maze': No such file or directory\n");

  // One option takes them all, as a shell's pattern gives them, and more
  // of itself still adds to them.
  write("also.maze", testing::kFirstSteps);
  EXPECT_EQ(run("--check-maze good.maze bad.maze --check-maze also.maze missing.maze"), 2);
  EXPECT_EQ(out_.rfind("good.maze: \"FIRST STEPS\" keeps every rule", 0), 0u) << out_;
  EXPECT_NE(out_.find("\nalso.maze: \"FIRST STEPS\" keeps every rule"), std::string::npos) << out_;
  EXPECT_EQ(err_, bad_lines + "trundlepaths: cannot read the maze 'missing.maze': No such file or directory\n");
  EXPECT_EQ(run("--check-maze *.maze"), 2);
  EXPECT_NE(out_.find("also.maze: "), std::string::npos) << out_;
  EXPECT_NE(out_.find("good.maze: "), std::string::npos) << out_;
  EXPECT_EQ(err_, bad_lines);
  EXPECT_EQ(run("--check-maze '" + kMazes + "'*.maze"), 0) << err_;
  EXPECT_EQ(run("--check-maze good.maze --headless"), 2);
}

// What a file holds reaches the terminal quoted and cut, never raw.
TEST_F(OwnMazeProgram, QuotesAndCutsWhatItEchoesOfAFile) {
  write("my.maze", "trundlepaths maze 1\x1b[31mRED\n" + std::string(testing::kFirstSteps).substr(20));
  EXPECT_EQ(run("--check-maze my.maze"), 2);
  EXPECT_EQ(err_.find('\x1b'), std::string::npos) << err_;
  EXPECT_NE(err_.find("version '1\\x1b[31mRED' is not known"), std::string::npos) << err_;
  write("my.maze", testing::with_line(testing::kFirstSteps, 7, std::string(500, 'x') + " 1 2"));
  EXPECT_EQ(run("--check-maze my.maze"), 2);
  EXPECT_LT(err_.size(), 300u) << err_;
  EXPECT_NE(err_.find("unknown operation '" + std::string(80, 'x') + "'...: "), std::string::npos) << err_;
}

// Notepad begins a UTF-8 file with a byte order mark: it is taken.
TEST_F(OwnMazeProgram, TakesAByteOrderMark) {
  write("notepad.maze", "\xef\xbb\xbf" + std::string(testing::kFirstSteps));
  EXPECT_EQ(run("--check-maze notepad.maze"), 0) << err_;
  EXPECT_EQ(out_.rfind("notepad.maze: \"FIRST STEPS\" keeps every rule", 0), 0u) << out_;
}

// --picture: the maze as the game draws it when it begins, the same picture
// a headless game shows at that key wait, with the route over its free
// pixels; a refused maze is drawn too, its faults marked.
TEST_F(OwnMazeProgram, DrawsThePictureOfTheMazeAsTheGameShowsIt) {
  write("spiral.maze", testing::read_text(kMazes + "spiral.maze"));
  const auto spiral = read_maze_file(testing::read_text(kMazes + "spiral.maze"));
  ASSERT_TRUE(std::holds_alternative<MazeFile>(spiral));
  write("start.replay", "trundlepaths replay 1\nmazes " + maze_hash(std::get<MazeFile>(spiral).maze) +
                            "\n0 y\n1 space\n2 n\n3 E\n4 A\n");
  ASSERT_EQ(run("--headless --maze spiral.maze --replay start.replay --screenshot game.png"), 0) << err_;
  ASSERT_EQ(run("--check-maze spiral.maze --picture spiral.png"), 0) << err_;
  EXPECT_EQ(out_.rfind("spiral.maze: \"SPIRAL STAIRS\" keeps every rule", 0), 0u) << out_;
  const testing::ReadPng game = testing::read_png(temp_.path("game.png"));
  const testing::ReadPng picture = testing::read_png(temp_.path("spiral.png"));
  ASSERT_TRUE(game.ok && picture.ok);
  ASSERT_EQ(picture.width, 320);
  ASSERT_EQ(picture.height, 200);
  ASSERT_EQ(picture.pixels.size(), game.pixels.size());
  ASSERT_EQ(picture.palette.size(), 6u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(picture.palette[i], game.palette[i]) << i;
  int route = 0;
  int differing = 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    if (picture.pixels[i] == 4) {
      ++route;
      differing += game.pixels[i] != 0;
    } else {
      differing += picture.pixels[i] != game.pixels[i];
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(route, 300) << "the shortest run, 371 steps";

  write("walled.maze", testing::added(testing::kFirstSteps, "draw_box 115 55 130 70 2\n"));
  EXPECT_EQ(run("--check-maze walled.maze --picture walled.png"), 2);
  EXPECT_EQ(err_.rfind("trundlepaths: walled.maze line 3: the goal cannot be reached", 0), 0u) << err_;
  const testing::ReadPng walled = testing::read_png(temp_.path("walled.png"));
  ASSERT_TRUE(walled.ok);
  EXPECT_EQ(walled.pixels.at(65 * 320 + 113), 5) << "the point nearest the goal, marked";
  EXPECT_EQ(std::count(walled.pixels.begin(), walled.pixels.end(), 4), 0) << "no route";

  // No picture of a file that cannot be read, and none half-written.
  EXPECT_EQ(run("--check-maze missing.maze --picture missing.png"), 2);
  EXPECT_FALSE(fs::exists(temp_.path("missing.png")));
  EXPECT_EQ(run("--check-maze spiral.maze --picture no/such/folder/x.png"), 2);
  EXPECT_EQ(out_, "") << "refused before the check";
  EXPECT_EQ(err_.rfind("trundlepaths: ", 0), 0u);
  EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(temp_.folder())) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"game.png", "spiral.maze", "spiral.png", "start.replay", "walled.maze",
                                         "walled.png"}))
      << "nothing half-written left";
}

// A maze of one's own that drew under the panel leaves nothing there for the
// next maze of the multi-level game: played to the end by the real program,
// the last picture is the one a game of the later mazes alone ends with.
TEST_F(OwnMazeProgram, AMazeUnderThePanelLeavesNothingInTheNextMazesPicture) {
  write("edge.maze", testing::kOnTheEdge);
  write("spiral.maze", testing::read_text(kMazes + "spiral.maze"));
  auto maze_of = [](const std::string& text) { return std::get<MazeFile>(read_maze_file(text)).maze; };
  // A replay that plays the mazes as the multi-level game by their shortest runs.
  auto solving_replay = [](const std::vector<MazeDescription>& mazes) {
    const testing::SteeredGame played = testing::play_steered({"y", " ", "n", "E", "z"}, testing::solve,
                                                              lettered_mazes(mazes));
    std::vector<std::string> hashes;
    for (const MazeDescription& maze : mazes) hashes.push_back(maze_hash(maze));
    std::string text = replay_header_text(hashes);
    for (const testing::GivenKey& key : played.entries) text += replay_line({key.read, key.key});
    return text;
  };
  const MazeDescription edge = maze_of(testing::kOnTheEdge);
  const MazeDescription spiral = maze_of(testing::read_text(kMazes + "spiral.maze"));
  write("both.replay", solving_replay({edge, spiral}));
  write("spiral.replay", solving_replay({spiral}));
  ASSERT_EQ(run("--headless --maze edge.maze --maze spiral.maze --replay both.replay --screenshot both.png"), 0) << err_;
  ASSERT_EQ(run("--headless --maze spiral.maze --replay spiral.replay --screenshot spiral.png"), 0) << err_;
  const testing::ReadPng both = testing::read_png(temp_.path("both.png"));
  const testing::ReadPng alone = testing::read_png(temp_.path("spiral.png"));
  ASSERT_TRUE(both.ok && alone.ok);
  ASSERT_EQ(both.pixels.size(), alone.pixels.size());
  int differing = 0;
  for (std::size_t i = 0; i < both.pixels.size(); ++i) differing += both.pixels[i] != alone.pixels[i];
  EXPECT_EQ(differing, 0);
}

// Each of the ten written out by the program is a maze file that passes the
// check, and reads back as the catalogue's maze.
TEST_F(OwnMazeProgram, WritesTheTenOutAsMazeFilesThatPassTheCheck) {
  for (const MazeDescription& maze : maze_catalogue()) {
    SCOPED_TRACE(std::string(1, maze.letter));
    // The catalogue's letters are capitals; 'C' becomes 'c', which also shows that the option
    // takes small letters.
    const std::string lower(1, static_cast<char>(maze.letter - 'A' + 'a'));
    ASSERT_EQ(run("--write-maze " + lower), 0);
    EXPECT_EQ(out_, write_maze_file(maze));
    // The output is saved before the check runs, because that run replaces it.
    write("written.maze", out_);
    EXPECT_EQ(run("--check-maze written.maze"), 0) << err_;
  }
  EXPECT_EQ(run("--write-maze K"), 2);
  EXPECT_EQ(err_.rfind("trundlepaths: option '--write-maze' takes a maze letter from A to J, not 'K'\n", 0), 0u) << err_;
}

// --solve-maze writes a replay that, with the maze given to the game, plays
// it from start-up to a perfect rating; its recording names the maze.
TEST_F(OwnMazeProgram, SolvesAMazeIntoAReplayThatPlaysToAPerfectRating) {
  // A copy in the test's folder gives the short name the messages repeat, and can be rewritten
  // further down without touching the test data.
  write("spiral.maze", testing::read_text(kMazes + "spiral.maze"));
  ASSERT_EQ(run("--solve-maze spiral.maze --record solved.replay"), 0) << err_;
  EXPECT_EQ(out_, "solved.replay: plays spiral.maze at level E to a perfect rating in 371 steps; replay it with "
                  "'--maze spiral.maze'\n");
  const std::string replay = testing::read_text(temp_.path("solved.replay"));
  EXPECT_EQ(replay.rfind("trundlepaths replay 1\nmazes ", 0), 0u) << replay;

  ASSERT_EQ(run("--headless --maze spiral.maze --replay solved.replay --screenshot end.png --record again.replay"), 0)
      << err_;
  EXPECT_EQ(out_.rfind("stopped: waiting for a key;", 0), 0u) << out_;
  const Screen end = screen_of("end.png");
  // Twelve characters are read: the pointer and the eleven of the rating.
  EXPECT_EQ(testing::graphics_text_at(end, 10, 28, 12), std::string(1, kPointer) + "100-PERFECT");
  // The title has 13 characters; the five blanks after it fill the 18 that are read.
  EXPECT_EQ(testing::graphics_text_at(end, 23, 12, 18), "SPIRAL STAIRS     ");
  EXPECT_EQ(testing::graphics_text_at(end, 7, 31, 5), " 100 ");
  EXPECT_EQ(testing::read_text(temp_.path("again.replay")), replay) << "the same keys and the same maze named";

  // Comments and spacing are not the maze's content: the replay still fits.
  write("spiral.maze", "# the same maze\n" + testing::read_text(kMazes + "spiral.maze") + "\n\n");
  EXPECT_EQ(run("--headless --maze spiral.maze --replay solved.replay"), 0) << err_;
  // This relies on solved.replay still being there from the first solve.
  EXPECT_EQ(run("--solve-maze spiral.maze --record solved.replay"), 2) << "never over an existing file";
  EXPECT_NE(err_.find("exists already"), std::string::npos) << err_;
}

struct OtherMazes {
  const char* what;
  std::string mazes;  // the --maze options of the replaying run
  std::string refusal;
};

// GoogleTest finds this through the type's namespace and names the case by its words in failure
// messages.
void PrintTo(const OtherMazes& other, std::ostream* os) { *os << other.what; }

class ReplayWithOtherMazes : public OwnMazeProgram, public ::testing::WithParamInterface<OtherMazes> {};
// The replay is recorded with spiral as maze A and zigzag as B. Spiral with first_steps agrees at
// A and differs at B; zigzag with spiral already differs at A, so A is named. A single maze is
// refused for the count, although it is the right first one.
INSTANTIATE_TEST_SUITE_P(
    Refused, ReplayWithOtherMazes,
    ::testing::Values(
        OtherMazes{"without them", "",
                   "the replay 'solved.replay' was played with mazes of one's own: give their files with '--maze', "
                   "in the same order"},
        OtherMazes{"with others", "--maze '" + kMazes + "spiral.maze' --maze '" + kMazes + "first_steps.maze'",
                   "the replay 'solved.replay' was played with other mazes: maze B of '--maze' is not the one it names"},
        OtherMazes{"with fewer", "--maze '" + kMazes + "spiral.maze'",
                   "the replay 'solved.replay' was played with 2 mazes of one's own, not 1"},
        OtherMazes{"in the other order", "--maze '" + kMazes + "zigzag.maze' --maze '" + kMazes + "spiral.maze'",
                   "the replay 'solved.replay' was played with other mazes: maze A of '--maze' is not the one it names"}));

TEST_P(ReplayWithOtherMazes, IsRefusedClearly) {
  // A recording of a game with two mazes of one's own.
  ASSERT_EQ(run("--headless --maze '" + kMazes + "spiral.maze' --maze '" + kMazes +
                "zigzag.maze' --record solved.replay"),
            0)
      << err_;
  EXPECT_EQ(run("--headless --replay solved.replay --screenshot end.png " + GetParam().mazes), 2);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "trundlepaths: " + GetParam().refusal + "\n");
  EXPECT_FALSE(fs::exists(temp_.path("end.png")));
}

TEST_F(OwnMazeProgram, AReplayOfTheTenIsRefusedWithMazesOfOnesOwn) {
  EXPECT_EQ(run("--headless --replay '" TP_TEST_DATA "/replays/maze_a.replay' --maze '" + kMazes + "zigzag.maze'"), 2);
  // The path is repeated in the message just as the command line gave it.
  EXPECT_EQ(err_, "trundlepaths: the replay '" TP_TEST_DATA
                  "/replays/maze_a.replay' was played with the ten mazes, not with the mazes of '--maze'\n");
}

struct MazeCommandLine {
  const char* args;
  const char* refusal;
};

// The maze options that cannot go together, each refused before anything runs.
TEST_F(OwnMazeProgram, RefusesMazeOptionsThatDoNotGoTogether) {
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += " --maze a.maze";
  const MazeCommandLine lines[] = {
      {"--check-maze a.maze --headless",
       "option '--check-maze' takes no other option but more of itself and '--picture', not '--headless'"},
      {"--check-maze a.maze b.maze --picture p.png",
       "option '--picture' draws one maze, but '--check-maze' is given 2 files"},
      {"--picture p.png", "option '--picture' needs '--check-maze FILE' for the maze it draws"},
      {"--check-maze a.maze --picture p.png --picture q.png", "option '--picture' is given twice"},
      {"--check-maze a.maze --mute b.maze", "unexpected argument 'b.maze'"},
      {"--write-maze A --maze a.maze", "option '--write-maze' takes no other option but more of itself, not '--maze'"},
      {"--solve-maze a.maze", "option '--solve-maze' needs '--record FILE' for the replay it writes"},
      {"--solve-maze a.maze --record r --headless", "option '--solve-maze' takes no other option but '--record', not '--headless'"},
      {"--write-maze A --write-maze B", "option '--write-maze' is given twice"},
      {"--maze ''", "option '--maze' needs a file name"},
  };
  for (const MazeCommandLine& line : lines) {
    EXPECT_EQ(run(line.args), 2) << line.args;
    EXPECT_EQ(err_, "trundlepaths: " + std::string(line.refusal) + "\nTry 'trundlepaths --help' for more information.\n");
  }
  EXPECT_EQ(run("--headless" + eleven), 2);
  EXPECT_EQ(err_.rfind("trundlepaths: option '--maze' is given 11 times: a game has 1 to 10 mazes\n", 0), 0u) << err_;
}

}  // namespace
}  // namespace tp
