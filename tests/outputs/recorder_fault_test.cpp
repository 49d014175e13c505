#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <sstream>

#include "outputs/recorder.h"
#include "services/quoted_text.h"
#include "tests/support/temp_folder.h"

namespace tp {
namespace {

// A limit on the size of the files this process writes, lifted again with the
// fixture: the disk fills up and later has room again. SIGXFSZ is ignored
// meanwhile, so a write past the limit fails with EFBIG.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    old_action_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    lift();
    ::signal(SIGXFSZ, old_action_);
  }
  void set(rlim_t bytes) {
    const rlimit limit{bytes, before_.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  void lift() { ::setrlimit(RLIMIT_FSIZE, &before_); }

 private:
  rlimit before_{};
  void (*old_action_)(int) = SIG_DFL;
};

class RecorderFault : public ::testing::Test {
 protected:
  std::unique_ptr<Recorder> create() {
    auto made = Recorder::create(file_);
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<Recorder>>(made));
    auto recorder = std::get<std::unique_ptr<Recorder>>(std::move(made));
    recorder->tell_failure_to([this](const std::string& line) { err_ << line << '\n'; });
    return recorder;
  }

  testing::TempFolder temp_;
  const std::string file_ = temp_.path("keys.txt");
  std::ostringstream err_;
  FileSizeLimit limit_;
};

// Room that comes back must not fill a gap into the file: its replay would
// take the keys after the gap for the reads before them.
TEST_F(RecorderFault, AfterAFailedWriteNothingMoreGoesInEvenWhenThereIsRoomAgain) {
  auto recorder = create();
  recorder->returned(0, ReadKind::wait, "y");
  EXPECT_EQ(recorder->incomplete_note(), std::nullopt);
  const std::string before = testing::read_text(file_);
  limit_.set(before.size() + 3);
  recorder->returned(7, ReadKind::poll, extended_key(scan::kUp));
  limit_.lift();
  EXPECT_EQ(testing::read_text(file_), before) << "what fitted of \"7 up\" is gone again";
  const std::string named = tp::quoted_path(file_);
  EXPECT_EQ(err_.str(), "cannot write the recording " + named +
                            ": File too large; it ends before read 7, the game plays on unrecorded\n");
  EXPECT_EQ(recorder->incomplete_note(), "the recording " + named + " is incomplete, it ends before read 7");

  recorder->returned(9, ReadKind::wait, "n");
  EXPECT_EQ(recorder->finish(), std::nullopt) << "the failure was told already";
  EXPECT_EQ(testing::read_text(file_), before);
  EXPECT_EQ(err_.str().find('\n'), err_.str().size() - 1) << "told once: " << err_.str();
}

TEST_F(RecorderFault, AReadWithNoKeyWritesNothingAndSoCannotFail) {
  auto recorder = create();
  const std::string before = testing::read_text(file_);
  limit_.set(before.size());
  recorder->returned(0, ReadKind::poll, "");
  recorder->returned(1, ReadKind::poll, "");
  limit_.lift();
  EXPECT_EQ(recorder->incomplete_note(), std::nullopt);
  recorder->returned(2, ReadKind::wait, "y");
  EXPECT_EQ(testing::read_text(file_), before + "2 y\n");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(RecorderFault, AFileWhoseFirstLineDoesNotFitIsNotMade) {
  limit_.set(5);
  auto made = Recorder::create(file_);
  limit_.lift();
  ASSERT_TRUE(std::holds_alternative<std::string>(made));
  EXPECT_NE(std::get<std::string>(made).find("File too large"), std::string::npos) << std::get<std::string>(made);
  EXPECT_FALSE(std::filesystem::exists(file_));
}

}  // namespace
}  // namespace tp
