#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/app/png_reader.h"
#include "tests/app/temp_folder.h"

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
    const std::string command =
        environment + " '" TP_PROGRAM "' " + args + " >'" + temp_.path("stdout") + "' 2>'" + temp_.path("stderr") + "' </dev/null";
    const int status = std::system(command.c_str());
    out_ = testing::read_file(temp_.path("stdout"));
    err_ = testing::read_file(temp_.path("stderr"));
    fs::remove(temp_.path("stdout"));
    fs::remove(temp_.path("stderr"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testing::TempFolder temp_;
  std::string out_, err_;
};

TEST_F(Program, AWrongOptionIsRefusedWithStatus2) {
  EXPECT_EQ(run("--colour"), 2);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "trundlepaths: unknown option '--colour'\nTry 'trundlepaths --help' for more information.\n");
}

TEST_F(Program, HelpAndVersion) {
  EXPECT_EQ(run("--help"), 0);
  EXPECT_EQ(out_.rfind("Usage: trundlepaths [OPTION]...\n", 0), 0u) << out_;
  EXPECT_EQ(err_, "");
  EXPECT_EQ(run("--version"), 0);
  EXPECT_EQ(out_, "trundlepaths " TP_VERSION "\n");
}

TEST_F(Program, HeadlessWithNoKeysSavesTheStartScreen) {
  EXPECT_EQ(run("--headless --screenshot '" + temp_.path("start.png") + "'"), 0);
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
  EXPECT_GT(testing::read_file(temp_.path("game.wav")).size(), 44u);
}

TEST_F(Program, ScreenshotsNeedTheHeadlessRun) {
  EXPECT_EQ(run("--screenshot '" + temp_.path("x.png") + "'"), 2);
  EXPECT_NE(err_.find("'--screenshot' works only with '--headless'"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(temp_.path("x.png")));
}

TEST_F(Program, WithNoDisplayTheWindowIsRefusedWithStatus1AndNoRecordingIsLeft) {
  EXPECT_EQ(run("--record '" + temp_.path("keys.txt") + "'", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"), 1);
  EXPECT_NE(err_.find("trundlepaths: no display"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(temp_.path("keys.txt")));
}

TEST_F(Program, InterruptedItLeavesItsRecordingWholeAndNoHalfWrittenOutput) {
  // The ball stands still after a key that is no direction: a run that goes
  // on for days of game time, until it is stopped from outside.
  const std::string replay = temp_.path("still.txt");
  const std::string keys_text = "trundlepaths replay 1\n0 y\n1 space\n2 n\n3 e\n4 a\n5 x\n";
  std::ofstream(replay) << keys_text;
  for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    const std::string keys = temp_.path(signal == SIGINT ? "int.txt" : "term.txt");
    const std::string shot = temp_.path("shot.png");
    std::vector<std::string> args = {TP_PROGRAM, "--headless", "--max-time", "1000000", "--replay", replay,
                                     "--record", keys, "--screenshot", shot};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, TP_PROGRAM, &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);

    // Once the recording has all its keys the game is in play.
    int wait_status = 0;
    bool ended_early = false;
    while (testing::read_file(keys) != keys_text && !ended_early) {
      ended_early = ::waitpid(pid, &wait_status, WNOHANG) == pid;
      ::usleep(10'000);
    }
    ASSERT_FALSE(ended_early) << "the run ended by itself";
    ::kill(pid, signal);
    ASSERT_EQ(::waitpid(pid, &wait_status, 0), pid);
    ASSERT_TRUE(WIFEXITED(wait_status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(wait_status), status);
    EXPECT_EQ(testing::read_file(keys), keys_text);
    EXPECT_FALSE(fs::exists(shot));
  }
  EXPECT_EQ(temp_.files(), 3u) << "the replay and two recordings, no temporary output";
}

}  // namespace
}  // namespace tp
