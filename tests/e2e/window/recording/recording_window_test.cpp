#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/shell.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/support/x_window.h"

// The recording on a full disk in a real window on a virtual X server: the
// window closed as a window manager closes it, and an interrupt at a key
// wait. The file size limit (RLIMIT_FSIZE) stands in for the full disk.

namespace tp {
namespace {

using testing::lines_of;
using testing::ProgramRun;

const std::string kHeader = "trundlepaths replay 1\n";
// Past the first questions to the level menu; the keyboard, which nobody
// types on, takes over at the maze menu. Only the start of the line for read 2 fits.
const std::string kMenus = kHeader + "0 y\n1 space\n2 n\n3 E\n";
const rlim_t kLimit = (kHeader + "0 y\n1 space\n").size() + 2;
const std::string kFailure =
    "trundlepaths: cannot write the recording 'rec.txt': File too large; it ends before read 2, the game plays on "
    "unrecorded";
const std::string kIncomplete = "the recording 'rec.txt' is incomplete, it ends before read 2";

// The game's window once it shows; 0 when none does.
unsigned long game_window() {
  const std::string found =
      testing::output_of("timeout 20 xdotool search --sync --onlyvisible --name '^TRUNDLEPATHS$' | head -n 1");
  return std::strtoul(found.c_str(), nullptr, 10);
}

class RecordingInARealWindow : public ::testing::Test {
 protected:
  RecordingInARealWindow() { std::ofstream(temp_.folder() / "menus.txt") << kMenus; }

  ProgramRun::Setup setup() const {
    ProgramRun::Setup s;
    s.args = {"--no-settings", "--replay", "menus.txt", "--record", "rec.txt"};
    s.folder = temp_.folder();
    s.file_size_limit = kLimit;
    s.environment = {{"SDL_AUDIODRIVER", "dummy"}, {"XDG_CONFIG_HOME", (temp_.folder() / "config").string()}};
    return s;
  }

  testing::TempFolder temp_;
};

TEST_F(RecordingInARealWindow, ClosedSaysTheRecordingIsIncompleteWithStatus5) {
  ProgramRun program(setup());
  ASSERT_TRUE(program.wait_for_err(kFailure + "\n"));
  const unsigned long window = game_window();
  ASSERT_NE(window, 0u) << "no window showed";
  ASSERT_TRUE(testing::ask_window_to_close(window));
  const ProgramRun::Ended ended = program.wait();
  ASSERT_TRUE(ended.exited) << "ended by signal " << ended.status;
  EXPECT_EQ(ended.status, 5);
  EXPECT_EQ(lines_of(ended.err), (std::vector<std::string>{kFailure, "trundlepaths: " + kIncomplete}));
  EXPECT_EQ(testing::read_text(temp_.path("rec.txt")), kHeader + "0 y\n1 space\n");
}

TEST_F(RecordingInARealWindow, InterruptedAtAKeyWaitSaysTheRecordingIsIncompleteWithStatus5) {
  ProgramRun program(setup());
  ASSERT_TRUE(program.wait_for_err(kFailure + "\n"));
  // The window shows while the game waits at the maze menu.
  ASSERT_NE(game_window(), 0u);
  program.send(SIGINT);
  const ProgramRun::Ended ended = program.wait();
  ASSERT_TRUE(ended.exited) << "ended by signal " << ended.status;
  EXPECT_EQ(ended.status, 5);
  EXPECT_EQ(lines_of(ended.err),
            (std::vector<std::string>{kFailure, "trundlepaths: interrupted (Ctrl-C); " + kIncomplete}));
  EXPECT_EQ(testing::read_text(temp_.path("rec.txt")), kHeader + "0 y\n1 space\n");
}

}  // namespace
}  // namespace tp
