// The program's outputs under the tricks of the file system, each made for
// real: a full device, a pipe whose reader has gone, a device or a FIFO for
// an output, a full tmpfs, a game killed in the middle of a screenshot.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "app/own_output.h"
#include "outputs/screenshot_file.h"
#include "services/machine_stop.h"
#include "tests/support/machine.h"
#include "tests/support/png_file.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// A small tmpfs of its own, mounted where the test may (root), so that the
// disk fills for real.
class FullDisk {
 public:
  explicit FullDisk(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_);
    // A refused mount is not an error here: it leaves mounted_ false, and the test that wanted the
    // disk is skipped.
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    // Without this return the filler would land on the ordinary disk below the folder and grow
    // until that was full.
    if (!mounted_) return;
    std::ofstream filler(folder_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    // The loop ends when a write fails and the stream turns false. At most 16 blocks of 4,096
    // bytes fit into 64k.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  ~FullDisk() {
    // MNT_DETACH takes the mount out of the folder tree at once, even if something still has a
    // file open on it.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same folder a second time.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

// The table below fills these fields by position, so a new one belongs at the end or every row has
// to change. The three flags in a row are easily swapped without any complaint from the compiler.
struct OutputCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<std::string> stdout_file;
  bool stdout_reader_gone = false;
  bool stderr_reader_gone = false;
  bool needs_full_disk = false;  // a full tmpfs at the folder "disk"
  int status = 0;
  std::string said = "";  // what stderr holds, when it is read
  // The default does nothing, so a row may stop early and the test can still call it without
  // asking whether one was given.
  std::function<void(const fs::path&)> check = [](const fs::path&) {};
};

class OutputsOnTheFileSystem : public ::testing::TestWithParam<OutputCase> {
 protected:
  testing::TempFolder temp_;
};

TEST_P(OutputsOnTheFileSystem, EndWithTheirOwnStatusAndLineAndNeverBySignal) {
  const OutputCase& c = GetParam();
  // Local to the test, so the disk is unmounted before the fixture's temp_ is destroyed.
  std::optional<FullDisk> disk;
  if (c.needs_full_disk) {
    disk.emplace(temp_.folder() / "disk");
    if (!disk->mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted here (it needs root)";
  }
  // The case is known by its name alone: rename it in the table and no FIFO is made. Wrapping one
  // side in std::string compares the text, not two pointers.
  if (c.name == std::string("ScreenshotIntoAFifo")) {
    ASSERT_EQ(::mkfifo(temp_.path("fifo").c_str(), 0600), 0);
  }
  testing::ProgramRun::Setup setup;
  setup.args = c.args;
  setup.folder = temp_.folder();
  setup.stdout_file = c.stdout_file;
  setup.stdout_reader_gone = c.stdout_reader_gone;
  setup.stderr_reader_gone = c.stderr_reader_gone;
  testing::ProgramRun run(setup);
  ASSERT_TRUE(run.started());
  const auto ended = run.wait();
  // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process. Ending
  // with a status shows that the program got past it and handled the failed write.
  EXPECT_TRUE(ended.exited) << "ended by signal " << ended.status;
  EXPECT_EQ(ended.status, c.status) << ended.err;
  // With the reader gone there is no text to compare.
  if (!c.stderr_reader_gone) {
    EXPECT_EQ(ended.err, c.said);
  }
  // The small disk is still mounted at this point, so a check can look inside it.
  c.check(temp_.folder());
}

const OutputCase kOutputCases[] = {
    {"HelpToAFullDevice",
     {"--help"},
     "/dev/full",
     false,
     false,
     false,
     exit_status::kOwnOutputFailed,
     "trundlepaths: cannot write the output: No space left on device\n"},
    {"VersionToAFullDevice",
     {"--version"},
     "/dev/full",
     false,
     false,
     false,
     exit_status::kOwnOutputFailed,
     "trundlepaths: cannot write the output: No space left on device\n"},
    {"HeadlessSummaryToAFullDevice",
     {"--headless"},
     "/dev/full",
     false,
     false,
     false,
     exit_status::kOwnOutputFailed,
     "trundlepaths: cannot write the output: No space left on device\n"},
    {"HelpIntoAPipeWithoutReader",
     {"--help"},
     std::nullopt,
     true,
     false,
     false,
     exit_status::kOwnOutputFailed,
     "trundlepaths: cannot write the output: Broken pipe\n"},
    {"HeadlessSummaryIntoAPipeWithoutReader",
     {"--headless", "--screenshot", "shot.png"},
     std::nullopt,
     true,
     false,
     false,
     exit_status::kOwnOutputFailed,
     "trundlepaths: cannot write the output: Broken pipe\n",
     [](const fs::path& folder) { EXPECT_TRUE(testing::read_png((folder / "shot.png").string()).ok); }},
    // Nothing to say it on: the status alone tells.
    {"LinesIntoAPipeWithoutReaderAfterAGoodRun", {"--bogus"}, std::nullopt, false, true, false, exit_status::kUsage},
    {"LinesIntoAPipeWithoutReaderAtTheTimeLimit",
     {"--headless", "--replay", TP_TEST_DATA "/replays/maze_a.replay", "--max-time", "1"},
     std::nullopt,
     false,
     true,
     false,
     exit_status::kTimeLimit},
    {"ScreenshotOntoADevice",
     {"--headless", "--screenshot", "/dev/full"},
     std::nullopt,
     false,
     false,
     false,
     exit_status::kUsage,
     "trundlepaths: cannot write '/dev/full': it is a device, not a regular file\n",
     [](const fs::path&) {
       struct stat status {};
       ASSERT_EQ(::stat("/dev/full", &status), 0);
       // Saving by renaming a finished file over the name would have put a regular file here in
       // place of the character device.
       EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device is left as it is";
     }},
    {"ScreenshotIntoAFifo",
     {"--headless", "--screenshot", "fifo"},
     std::nullopt,
     false,
     false,
     false,
     exit_status::kUsage,
     "trundlepaths: cannot write 'fifo': it is a FIFO, not a regular file\n",
     [](const fs::path& folder) {
       EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
       // The exact list also shows that no temporary file was left beside the FIFO.
       EXPECT_EQ(testing::file_names(folder), std::vector<std::string>{"fifo"});
     }},
    {"ScreenshotOnAFullDisk",
     {"--headless", "--screenshot", "disk/shot.png"},
     std::nullopt,
     false,
     false,
     true,
     exit_status::kOutputFailed,
     "trundlepaths: cannot write 'disk/shot.png': No space left on device\n",
     [](const fs::path& folder) {
       // The filler is what the fixture put there; a partly written picture or its temporary file
       // would show up as a second name.
       EXPECT_EQ(testing::file_names(folder / "disk"), std::vector<std::string>{"filler"}) << "nothing is left";
     }},
    {"WavOnAFullDisk",
     {"--headless", "--wav", "disk/tones.wav"},
     std::nullopt,
     false,
     false,
     true,
     exit_status::kOutputFailed,
     "trundlepaths: cannot write 'disk/tones.wav': No space left on device\n",
     [](const fs::path& folder) {
       EXPECT_EQ(testing::file_names(folder / "disk"), std::vector<std::string>{"filler"});
     }},
};

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, OutputsOnTheFileSystem, ::testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ostream that a full disk gives: it takes nothing.
class Refusing : public std::streambuf {
 protected:
  // The buffer has no room of its own, so the first character written comes here, and the
  // end-of-file answer puts the stream into its error state.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(OwnOutput, AFailedWriteGivesItsOwnStatusOnlyToARunThatEndedWell) {
  // Of these three only kOk is replaced. A run that already has a failure to report keeps its
  // status, though the line about the output is still printed. The stream is made anew each time
  // because its error state stays once set.
  for (const int status : {exit_status::kOk, exit_status::kTimeLimit, exit_status::kOutputFailed}) {
    Refusing refusing;
    std::ostream out(&refusing);
    out << "summary\n";
    std::ostringstream err;
    EXPECT_EQ(status_after_own_output(status, out, err),
              status == exit_status::kOk ? exit_status::kOwnOutputFailed : status);
    EXPECT_EQ(err.str().rfind("trundlepaths: cannot write the output", 0), 0u) << err.str();
  }
  std::ostringstream out, err;
  out << "summary\n";
  EXPECT_EQ(status_after_own_output(exit_status::kOk, out, err), exit_status::kOk);
  EXPECT_EQ(err.str(), "");
  Refusing refusing;
  std::ostream broken_err(&refusing);
  // This write is what breaks the stream before the call. The summary in out went well, so the
  // failure comes from the error stream alone and still changes the status.
  broken_err << "a line\n";
  EXPECT_EQ(status_after_own_output(exit_status::kOk, out, broken_err), exit_status::kOwnOutputFailed);
}

// A game killed at any moment of a screenshot leaves no picture cut short
// under a screenshot's name: every PNG there reads whole.
TEST(ScreenshotsKilled, AtRandomMomentsLeaveOnlyWholePictures) {
  testing::TempFolder temp;
  const fs::path folder = temp.folder() / "shots";
  fs::create_directories(folder);
  // The fixed seed repeats the same delays in every run, though what the child has reached by then
  // still varies.
  std::mt19937 random(1224);
  // The delay counts from the fork, so it also covers building the machine, and an early kill may
  // come before any screenshot.
  std::uniform_int_distribution<int> moment_us(0, 4000);
  constexpr int kKills = 40;
  // The counter hides the system call of the same name, so the call has to be written ::kill.
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t game = ::fork();
    // Stopping here matters: a failed fork gives -1, and ::kill with -1 would send SIGKILL to
    // every process the user may signal.
    ASSERT_GE(game, 0);
    if (game == 0) {
      testing::Machine machine;
      machine.screen().enter_graphics_mode();
      machine.screen().fill_box(10, 10, 200, 150, 2);
      // The child never leaves this loop, so it cannot return into the test framework and run the
      // remaining tests a second time.
      for (;;) save_screenshot(machine.platform.picture(), folder);
    }
    ::usleep(static_cast<useconds_t>(moment_us(random)));
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
  }
  // Each child has been waited for by now, so nothing is still writing to the folder as it is
  // read.
  std::size_t pictures = 0;
  std::size_t temporaries = 0;
  for (const std::string& name : testing::file_names(folder)) {
    // A leading dot marks a file that had not yet got its final name. It may be cut short
    // anywhere, so it is counted and not read.
    if (name.starts_with(".")) {
      ++temporaries;
      continue;
    }
    ++pictures;
    EXPECT_TRUE(testing::read_png((folder / name).string()).ok) << name << " is cut short";
  }
  // Not asserted: how many shots a kill lands in depends on the machine.
  std::cout << pictures << " whole pictures, " << temporaries << " temporary files under hidden names\n";
}

}  // namespace
}  // namespace tp
