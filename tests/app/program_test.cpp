/*
 * Starts the built program through a shell and checks its exit status, its output and the files it
 * leaves. Each test calls run, which stores both output streams in the fixture, and then compares
 * them or looks into the temporary folder. Refused command lines are checked for leftover files as
 * well as for their message.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/version.h"
#include "tests/support/png_file.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// The real program, run as a user would run it.
class Program : public ::testing::Test {
 protected:
  // Runs the program with the arguments (already quoted for the shell),
  // after an `env` command line if one is given;
  // returns its exit status and keeps what it wrote.
  int run(const std::string& args, const std::string& environment = "") {
    // The environment text goes first so that env can start the program; when it is empty, only a
    // leading space remains. The program's path is quoted here, but args reach the shell as they
    // are, so callers quote their own paths.
    const testing::ShellEnd end = testing::run_as_user(environment + " '" TP_PROGRAM "' " + args, temp_.folder());
    out_ = end.out;
    err_ = end.err;
    return end.status;
  }

  // GoogleTest builds a new fixture for each test, so no test sees another's files.
  testing::TempFolder temp_;
  // Overwritten by each run, so a test checks them before it runs the program again.
  std::string out_, err_;
};

TEST_F(Program, AWrongOptionIsRefusedWithStatus2) {
  EXPECT_EQ(run("--colour"), 2);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "trundlepaths: unknown option '--colour'\nTry 'trundlepaths --help' for more information.\n");
}

TEST_F(Program, HelpAndVersion) {
  EXPECT_EQ(run("--help"), 0);
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // test and the rest of the help text may change.
  EXPECT_EQ(out_.rfind("Usage: trundlepaths [OPTION]...\n", 0), 0u) << out_;
  EXPECT_EQ(err_, "");
  EXPECT_EQ(run("--version"), 0);
  EXPECT_EQ(out_, "trundlepaths " + std::string(kVersion) + "\n");
}

TEST_F(Program, HeadlessWithNoKeysSavesTheStartScreen) {
  EXPECT_EQ(run("--headless --screenshot '" + temp_.path("start.png") + "'"), 0);
  // The wait that finds no key stops the run and is not counted, hence reads 0.
  EXPECT_EQ(out_, "stopped: waiting for a key; reads 0; game time 0.000 s\n");
  EXPECT_EQ(err_, "");
  const testing::ReadPng png = testing::read_png(temp_.path("start.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 640) << "the program starts on the 80-column text screen";
  EXPECT_EQ(png.height, 200);
  EXPECT_GT(std::count_if(png.pixels.begin(), png.pixels.end(), [](std::uint8_t p) { return p != 0; }), 0)
      << "the first question is on the screen";
}

TEST_F(Program, AReplayOfRealPlayRunsToTheProgramsEnd) {
  const std::string replay = TP_TEST_DATA "/app/replays/short_game.txt";
  EXPECT_EQ(run("--headless --replay '" + replay + "' --wav '" + temp_.path("game.wav") + "'"), 0);
  EXPECT_EQ(out_.rfind("stopped: the program ended; reads ", 0), 0u) << out_;
  // A plain WAV header takes 44 bytes, so a larger file also holds samples.
  EXPECT_GT(testing::read_text(temp_.path("game.wav")).size(), 44u);
}

TEST_F(Program, ScreenshotsNeedTheHeadlessRun) {
  EXPECT_EQ(run("--screenshot '" + temp_.path("x.png") + "'"), 2);
  EXPECT_NE(err_.find("'--screenshot' works only with '--headless'"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(temp_.path("x.png")));
}

TEST_F(Program, WithNoDisplayTheWindowIsRefusedWithStatus1AndNoRecordingIsLeft) {
  // SDL_VIDEODRIVER is cleared too: a driver named there, such as dummy, could open a window
  // without any display.
  EXPECT_EQ(run("--record '" + temp_.path("keys.txt") + "'", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"), 1);
  EXPECT_NE(err_.find("trundlepaths: no display"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(temp_.path("keys.txt")));
}

TEST_F(Program, WithNoDisplayAndNoRuntimeFolderOurLineIsTheOnlyOne) {
  // The display libraries SDL tries would each say their own word first.
  EXPECT_EQ(run("--no-settings", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR"), 1);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "trundlepaths: no display to open a window on; run with --headless to play without a window\n");
}

}  // namespace
}  // namespace tp
