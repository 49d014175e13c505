#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

// The recording when its disk fills up, made for real: a limit on the size of
// the files the program may write (RLIMIT_FSIZE) or a small tmpfs filled up.
// The file must end in its last whole line and replay in step up to the read
// whose key it lost, the game must play on, and every way out must say the
// recording is incomplete.

namespace tp {
namespace {

namespace fs = std::filesystem;
using testing::lines_of;
using testing::ProgramRun;
using testing::write_text;

const std::string kHeader = "trundlepaths replay 1\n";
const std::string kLongMaze = TP_TEST_DATA "/replays/maze_i.replay";

// Where the line for `read` starts in a recording, or npos.
std::size_t line_of_read(const std::string& recording, std::uint64_t read) {
  const std::string start = "\n" + std::to_string(read) + " ";
  const std::size_t at = recording.find(start);
  return at == std::string::npos ? at : at + 1;
}

std::string failure_line(const std::string& file, const std::string& error, std::uint64_t read) {
  return "trundlepaths: cannot write the recording '" + file + "': " + error + "; it ends before read " +
         std::to_string(read) + ", the game plays on unrecorded";
}

std::string incomplete(const std::string& file, std::uint64_t read) {
  return "the recording '" + file + "' is incomplete, it ends before read " + std::to_string(read);
}

class RecordingFault : public ::testing::Test {
 protected:
  ProgramRun::Ended run(const std::vector<std::string>& args, std::optional<rlim_t> limit = std::nullopt) {
    ProgramRun program(setup(args, limit));
    EXPECT_TRUE(program.started());
    return program.wait();
  }

  ProgramRun::Setup setup(const std::vector<std::string>& args, std::optional<rlim_t> limit = std::nullopt) const {
    ProgramRun::Setup s;
    s.args = args;
    s.folder = temp_.folder();
    s.file_size_limit = limit;
    return s;
  }

  // The recording of a whole run, as it is with room enough.
  std::string full_recording(const std::string& replay) {
    const ProgramRun::Ended ended = run({"--headless", "--replay", replay, "--record", "full.txt"});
    EXPECT_EQ(ended.status, 0) << ended.err;
    const std::string text = testing::read_text(temp_.path("full.txt"));
    fs::remove(temp_.path("full.txt"));
    return text;
  }

  std::vector<std::string> files() const { return testing::file_names(temp_.folder()); }

  // The headless replay of what the recording holds, with room enough.
  ProgramRun::Ended replay_of(const std::string& file) {
    return run({"--headless", "--replay", file, "--max-time", "300"});
  }

  testing::TempFolder temp_;
};

struct FullDisk {
  const char* name;
  std::uint64_t lost_read;    // the read whose line does not fit
  std::size_t bytes_that_fit;  // of that line
  bool at_a_key_wait;          // where the replay of the rest stops
};

class RecordingOnAFullDisk : public RecordingFault, public ::testing::WithParamInterface<FullDisk> {};

TEST_P(RecordingOnAFullDisk, IsCutToItsLastWholeLineWhileTheGamePlaysOnAndTheEndSaysSo) {
  const FullDisk& c = GetParam();
  const ProgramRun::Ended roomy = run({"--headless", "--replay", kLongMaze});
  const std::string full = full_recording(kLongMaze);
  const std::size_t kept = line_of_read(full, c.lost_read);
  ASSERT_NE(kept, std::string::npos);

  const ProgramRun::Ended ended =
      run({"--headless", "--replay", kLongMaze, "--record", "rec.txt"}, kept + c.bytes_that_fit);
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.status, 5);
  EXPECT_EQ(ended.out, roomy.out) << "the game played on to the same end";
  EXPECT_EQ(lines_of(ended.err), (std::vector<std::string>{failure_line("rec.txt", "File too large", c.lost_read),
                                                            "trundlepaths: " + incomplete("rec.txt", c.lost_read)}));
  EXPECT_EQ(testing::read_text(temp_.path("rec.txt")), full.substr(0, kept))
      << "every whole line before the failure, and nothing after it";
  EXPECT_EQ(files(), std::vector<std::string>{"rec.txt"});

  const ProgramRun::Ended replayed = replay_of("rec.txt");
  EXPECT_EQ(replayed.err, "") << "the replay takes the file as it is";
  if (c.at_a_key_wait) {
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(replayed.out.rfind("stopped: waiting for a key; reads " + std::to_string(c.lost_read) + ";", 0), 0u)
        << replayed.out;
  } else {
    EXPECT_TRUE(replayed.status == 0 || replayed.status == 3) << replayed.status << " " << replayed.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, RecordingOnAFullDisk,
                         ::testing::Values(FullDisk{"AtTheFirstKey", 0, 1, true},
                                           FullDisk{"InAMenuMidLine", 3, 2, true},
                                           FullDisk{"InPlayAtALineEnd", 561, 0, false},
                                           FullDisk{"InPlayMidLine", 1612, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Up to the start of a single maze with the ball left standing: the play loop
// then runs on for as long as the game time allows, and the recording's line
// for read 3 (the level) does not fit.
const std::string kLongGame = kHeader + "0 y\n1 space\n2 n\n3 a\n4 a\n5 space\n";
const std::size_t kRoomBeforeRead3 = (kHeader + "0 y\n1 space\n2 n\n").size();

struct Interrupt {
  int signal_number;
  const char* words;
};

class InterruptedAfterTheFailure : public RecordingFault, public ::testing::WithParamInterface<Interrupt> {};

TEST_P(InterruptedAfterTheFailure, EndsWithStatus5AndALastLineNamingTheSignalAndWhereTheRecordingEnds) {
  const Interrupt& c = GetParam();
  write_text(temp_.folder() / "long.txt", kLongGame);
  ProgramRun program(setup({"--headless", "--replay", "long.txt", "--record", "rec.txt", "--screenshot", "end.png",
                            "--wav", "end.wav", "--max-time", "100000000"},
                           kRoomBeforeRead3 + 2));
  ASSERT_TRUE(program.wait_for_err(failure_line("rec.txt", "File too large", 3) + "\n"))
      << "told at once, while the game plays on";
  program.send(c.signal_number);
  const ProgramRun::Ended ended = program.wait();

  ASSERT_TRUE(ended.exited) << "ended by signal " << ended.status;
  EXPECT_EQ(ended.status, 5);
  EXPECT_EQ(lines_of(ended.err),
            (std::vector<std::string>{failure_line("rec.txt", "File too large", 3),
                                      std::string("trundlepaths: ") + c.words + "; " + incomplete("rec.txt", 3)}));
  EXPECT_EQ(testing::read_text(temp_.path("rec.txt")), kHeader + "0 y\n1 space\n2 n\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"long.txt", "rec.txt"})) << "no temporary file left";
  const ProgramRun::Ended replayed = replay_of("rec.txt");
  EXPECT_EQ(replayed.out.rfind("stopped: waiting for a key; reads 3;", 0), 0u) << replayed.out;
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedAfterTheFailure,
                         ::testing::Values(Interrupt{SIGINT, "interrupted (Ctrl-C)"},
                                           Interrupt{SIGTERM, "terminated (SIGTERM)"},
                                           Interrupt{SIGHUP, "hung up (SIGHUP)"}));

// A small tmpfs, filled up for real: the case a user meets. It needs the
// right to mount, which a test run does not always have.
class RecordingOnAFullTmpfs : public RecordingFault {
 protected:
  void SetUp() override {
    fs::create_directory(disk());
    if (::mount("tmpfs", disk().c_str(), "tmpfs", 0, "size=8k") != 0) {
      GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    }
    mounted_ = true;
    // One of its two pages taken: the recording fills the other one.
    write_text(disk() / "filler", std::string(4096, 'x'));
  }
  void TearDown() override {
    if (mounted_) ::umount2(disk().c_str(), MNT_DETACH);
  }
  fs::path disk() const { return temp_.folder() / "small"; }

  bool mounted_ = false;
};

TEST_F(RecordingOnAFullTmpfs, EndsInAWholeLineAndTheOtherOutputsThatDoNotFitComeBeforeItsLastLine) {
  const std::string full = full_recording(kLongMaze);
  const ProgramRun::Ended ended = run(
      {"--headless", "--replay", kLongMaze, "--record", "small/rec.txt", "--screenshot", "small/end.png"});
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.status, 5);
  const std::string kept = testing::read_text((disk() / "rec.txt").string());
  ASSERT_LT(kept.size(), full.size());
  EXPECT_EQ(full.substr(0, kept.size()), kept);
  ASSERT_EQ(kept.back(), '\n');
  const std::size_t lost_at = kept.size();
  const std::uint64_t lost_read = std::stoull(full.substr(lost_at, full.find(' ', lost_at) - lost_at));
  EXPECT_EQ(lines_of(ended.err),
            (std::vector<std::string>{failure_line("small/rec.txt", "No space left on device", lost_read),
                                      "trundlepaths: cannot write 'small/end.png': No space left on device",
                                      "trundlepaths: " + incomplete("small/rec.txt", lost_read)}));
  EXPECT_EQ(testing::file_names(disk()), (std::vector<std::string>{"filler", "rec.txt"})) << "the screenshot left nothing behind";
  EXPECT_EQ(replay_of("small/rec.txt").err, "");
}

// A window run on SDL's dummy video driver: the window's own ends without a
// display, at the game's real pace.
class RecordingInAWindow : public RecordingFault {
 protected:
  ProgramRun::Setup window_setup(const std::vector<std::string>& args, rlim_t limit) const {
    ProgramRun::Setup s = setup(args, limit);
    s.environment = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"},
                     {"XDG_CONFIG_HOME", (temp_.folder() / "config").string()}};
    return s;
  }
};

TEST_F(RecordingInAWindow, TheGamesOwnEndSaysTheRecordingIsIncomplete) {
  // Maze A, one step, Q, and no to another game: the program's end.
  write_text(temp_.folder() / "quit.txt", kHeader + "0 y\n1 space\n2 n\n3 E\n4 A\n5 right\n6 q\n7 n\n");
  ProgramRun program(window_setup({"--no-settings", "--replay", "quit.txt", "--record", "rec.txt"},
                                  (kHeader + "0 y\n1 space\n2 n\n3 E\n4 A\n").size() + 4));
  const ProgramRun::Ended ended = program.wait();
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.status, 5);
  EXPECT_EQ(lines_of(ended.err), (std::vector<std::string>{failure_line("rec.txt", "File too large", 5),
                                                            "trundlepaths: " + incomplete("rec.txt", 5)}));
  EXPECT_EQ(testing::read_text(temp_.path("rec.txt")), kHeader + "0 y\n1 space\n2 n\n3 E\n4 A\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"quit.txt", "rec.txt"}));
}

TEST_F(RecordingInAWindow, AHangUpAtAKeyWaitSaysTheRecordingIsIncomplete) {
  // The replay ends at the level menu; the keyboard, which nobody types on,
  // takes over at the maze menu.
  write_text(temp_.folder() / "menus.txt", kHeader + "0 y\n1 space\n2 n\n3 E\n");
  ProgramRun program(
      window_setup({"--no-settings", "--replay", "menus.txt", "--record", "rec.txt"}, kRoomBeforeRead3 - 1));
  ASSERT_TRUE(program.wait_for_err(failure_line("rec.txt", "File too large", 2) + "\n"));
  program.send(SIGHUP);
  const ProgramRun::Ended ended = program.wait();
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.status, 5);
  EXPECT_EQ(lines_of(ended.err).back(), "trundlepaths: hung up (SIGHUP); " + incomplete("rec.txt", 2));
  EXPECT_EQ(testing::read_text(temp_.path("rec.txt")), kHeader + "0 y\n1 space\n");
}

// The folder of the recording removed under a game at a key wait, then the
// game ended from outside: the end says the recording is lost.
TEST_F(RecordingInAWindow, ARecordingWhoseFolderIsRemovedIsToldAtTheEndAsLost) {
  write_text(temp_.folder() / "menus.txt", kHeader + "0 y\n1 space\n2 n\n3 E\n");
  fs::create_directory(temp_.folder() / "keep");
  ProgramRun program(window_setup({"--no-settings", "--replay", "menus.txt", "--record", "keep/rec.txt"}, 1 << 20));
  ASSERT_TRUE(program.started());
  // The replay's last key reaches the recording; the keyboard then waits.
  for (int i = 0; i < 600 && testing::read_text(temp_.path("keep/rec.txt")).find("3 E\n") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_NE(testing::read_text(temp_.path("keep/rec.txt")).find("3 E\n"), std::string::npos);
  fs::remove_all(temp_.folder() / "keep");
  program.send(SIGTERM);
  const ProgramRun::Ended ended = program.wait();
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.status, 5);
  EXPECT_EQ(lines_of(ended.err), (std::vector<std::string>{
                                     "trundlepaths: terminated (SIGTERM); the recording 'keep/rec.txt' is lost: it or "
                                     "its folder was removed during the run"}));
}

}  // namespace
}  // namespace tp
