/*
 * Runs the real program once under each umask and inspects the recording, screenshot and sound
 * track it leaves. Each must have the expected mode and also be complete.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/png_file.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

// The outputs are ordinary files: mode 0666 less the umask the user set,
// whatever it is, and whole.

namespace tp {
namespace {

mode_t mode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a stray one of
  // those fails the comparison too.
  return status.st_mode & 07777;
}

class OutputMode : public ::testing::TestWithParam<mode_t> {
 protected:
  testing::TempFolder temp_;
};

TEST_P(OutputMode, IsTheOrdinaryOneLessTheUmask) {
  const mode_t umask = GetParam();
  testing::ProgramRun::Setup setup;
  setup.args = {"--headless", "--record", "keys.txt", "--screenshot", "end.png", "--wav", "end.wav"};
  setup.folder = temp_.folder();
  setup.umask = umask;
  testing::ProgramRun program(setup);
  const testing::ProgramRun::Ended ended = program.wait();
  ASSERT_EQ(ended.status, 0) << ended.err;
  for (const char* name : {"keys.txt", "end.png", "end.wav"}) {
    // Under umask 0027 this is 0666 & ~0027 = 0640.
    EXPECT_EQ(mode_of(temp_.path(name)), 0666 & ~umask) << name << " under umask " << std::oct << umask;
  }
  // No key was pressed, so the recording is its header line alone.
  EXPECT_EQ(testing::read_text(temp_.path("keys.txt")), "trundlepaths replay 1\n");
  EXPECT_TRUE(testing::read_png(temp_.path("end.png")).ok);
  EXPECT_EQ(testing::read_text(temp_.path("end.wav")).rfind("RIFF", 0), 0u);
  EXPECT_EQ(temp_.files(), 3u) << "no temporary file left";
}

// A file left at mode 0600 would pass under 0077 and fail under the rest.
INSTANTIATE_TEST_SUITE_P(Umasks, OutputMode, ::testing::Values(0022, 0027, 0077, 0002, 0));

}  // namespace
}  // namespace tp
