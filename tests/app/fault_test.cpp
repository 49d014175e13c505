#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/launch.h"
#include "tests/support/text_files.h"

// Faults from outside the game, on the real program: signals, replays that
// are cut short or missing (files refused at the start are in run_test).
// Each must be told in one clear line on stderr, and nothing the run had
// must be lost.

namespace tp {
namespace {

namespace fs = std::filesystem;

using testing::read_text;
using testing::write_text;

struct Ran {
  bool exited = false;
  int status = -1;  // the exit status, or the signal that ended it
  std::string out;
  std::string err;
};

// Runs the program in its own folder with stdout and stderr kept. The action,
// if any, runs while the program does, given its process id.
class FaultRun : public ::testing::Test {
 protected:
  FaultRun() : folder(testing::make_scratch_folder("tp_fault", fs::temp_directory_path())) {}
  ~FaultRun() override { fs::remove_all(folder); }

  Ran run(const std::vector<std::string>& args, const std::function<void(pid_t)>& while_running = {}) {
    const fs::path out_path = folder / ".stdout";
    const fs::path err_path = folder / ".stderr";
    testing::Launch how;
    how.command = {TP_PROGRAM};
    how.command.insert(how.command.end(), args.begin(), args.end());
    how.folder = folder;
    how.out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    how.err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = how.out >= 0 && how.err >= 0 ? testing::launch(how) : -1;
    if (how.out >= 0) ::close(how.out);
    if (how.err >= 0) ::close(how.err);
    if (pid < 0) return Ran{};
    if (while_running) while_running(pid);
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    Ran ran;
    ran.exited = WIFEXITED(wait_status);
    ran.status = ran.exited ? WEXITSTATUS(wait_status) : WTERMSIG(wait_status);
    ran.out = read_text(out_path);
    ran.err = read_text(err_path);
    fs::remove(out_path);
    fs::remove(err_path);
    return ran;
  }

  // What the run left in its folder.
  std::vector<std::string> files() const { return testing::file_names(folder); }

  fs::path folder;
};

// Every message of the program is one line that starts with its name.
void expect_one_clear_line(const Ran& ran, const std::string& naming) {
  EXPECT_EQ(ran.err.rfind("trundlepaths: ", 0), 0u) << ran.err;
  EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << "more than one line: " << ran.err;
  EXPECT_NE(ran.err.find(naming), std::string::npos) << ran.err;
}

// Up to the start of a single maze at the slowest level with the ball left
// standing: the play loop then runs on and on for as long as the game time
// allows.
const std::string kLongGame =
    "trundlepaths replay 1\n0 y\n1 space\n2 n\n3 a\n4 a\n5 space\n";
constexpr const char* kPlentyOfTime = "100000000";

// A signal from outside the game and how the run must end on it.
struct Signalled {
  const char* name;
  int signal_number;
  int status;
  const char* says;  // in the one line on stderr
};

class Interrupted : public FaultRun, public ::testing::WithParamInterface<Signalled> {};

TEST_P(Interrupted, EndsWithItsStatusAndATellingLineAndKeepsEveryRecordedKey) {
  const Signalled& c = GetParam();
  write_text(folder / "long.txt", kLongGame);
  bool ended_early = false;
  std::vector<std::string> files_in_play;
  const Ran ran = run({"--headless", "--replay", "long.txt", "--record", "kept.txt", "--screenshot", "end.png",
                       "--wav", "end.wav", "--max-time", kPlentyOfTime},
                      [&](pid_t pid) {
                        // Once the recording has every key of the replay the
                        // game is in play. A run that ended is left for the
                        // wait to collect.
                        const auto has_ended = [pid] {
                          siginfo_t info{};
                          ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
                          return info.si_pid == pid;
                        };
                        for (int i = 0; i < 2000 && read_text(folder / "kept.txt") != kLongGame && !ended_early; ++i) {
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                          ended_early = has_ended();
                        }
                        ended_early = ended_early || has_ended();
                        files_in_play = files();
                        ::kill(pid, c.signal_number);
                      });
  ASSERT_FALSE(ended_early) << "the run ended by itself";
  // Their temporary files are there until the signal removes them.
  const auto pending = [&](const std::string& output) {
    return std::count_if(files_in_play.begin(), files_in_play.end(),
                         [&](const std::string& name) { return name.starts_with("." + output + "."); });
  };
  EXPECT_EQ(pending("end.png"), 1) << "the screenshot was not pending";
  EXPECT_EQ(pending("end.wav"), 1) << "the sound track was not pending";
  ASSERT_TRUE(ran.exited) << "ended by signal " << ran.status;
  EXPECT_EQ(ran.status, c.status);
  EXPECT_EQ(read_text(folder / "kept.txt"), kLongGame) << "the recording lost keys";
  // The unfinished screenshot and sound track leave nothing behind, not even
  // their temporary files.
  EXPECT_EQ(files(), (std::vector<std::string>{"kept.txt", "long.txt"}));
  expect_one_clear_line(ran, c.says);
}

INSTANTIATE_TEST_SUITE_P(FromOutside, Interrupted,
                         ::testing::Values(Signalled{"Sigint", SIGINT, 130, "interrupt"},
                                           Signalled{"Sigterm", SIGTERM, 143, "terminat"},
                                           Signalled{"Sighup", SIGHUP, 129, "hung up (SIGHUP)"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadReplay {
  const char* name;
  std::string text;
  const char* says;  // the line number or what is wrong
};

class CutReplays : public FaultRun, public ::testing::WithParamInterface<BadReplay> {};

TEST_P(CutReplays, AreRefusedWithTheFileAndTheLine) {
  write_text(folder / "game.txt", GetParam().text);
  const Ran ran = run({"--headless", "--replay", "game.txt", "--record", "fresh.txt"});
  ASSERT_TRUE(ran.exited);
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.out.find("stopped:"), std::string::npos) << "the game ran: " << ran.out;
  expect_one_clear_line(ran, "game.txt");
  EXPECT_NE(ran.err.find(GetParam().says), std::string::npos) << ran.err;
  EXPECT_FALSE(fs::exists(folder / "fresh.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    CutShort, CutReplays,
    ::testing::Values(BadReplay{"Empty", "", "empty"},
                      BadReplay{"InTheHeader", "trundlepaths repl", "line 1"},
                      BadReplay{"AfterAReadNumber", kLongGame + "6", "line 8"},
                      BadReplay{"InAKeyName", kLongGame + "6 spa", "line 8"},
                      BadReplay{"AfterAReadNumberAndABlank", kLongGame + "6 ", "line 8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultRun, AReplayThatCannotBeReadIsRefused) {
  fs::create_directory(folder / "folder");
  const std::pair<const char*, const char*> cases[] = {{"missing.txt", "No such file"}, {"folder", "it is a folder"}};
  for (const auto& [path, says] : cases) {
    const Ran ran = run({"--headless", "--replay", path});
    ASSERT_TRUE(ran.exited);
    EXPECT_EQ(ran.status, 2) << path;
    expect_one_clear_line(ran, path);
    EXPECT_NE(ran.err.find(says), std::string::npos) << ran.err;
  }
}

// A replay is written line by line, each line ending in a new line. A last
// line without one was cut off as it was written, and may have lost the end
// of its key name ("f10" cut to "f1", "left" to "l"): playing it would give
// the game a key that was never pressed.
TEST_F(FaultRun, AReplayWhoseLastLineWasCutIsRefused) {
  write_text(folder / "game.txt", kLongGame + "6 f1");
  const Ran ran = run({"--headless", "--replay", "game.txt"});
  ASSERT_TRUE(ran.exited);
  EXPECT_EQ(ran.status, 2);
  expect_one_clear_line(ran, "line 8");
}

}  // namespace
}  // namespace tp
