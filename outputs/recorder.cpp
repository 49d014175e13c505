#include "outputs/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "outputs/folder_sync.h"
#include "outputs/interrupt_cleanup.h"
#include "outputs/write_all.h"
#include "replay/quoted_text.h"
#include "replay/replay_file.h"

namespace tp {

std::variant<std::unique_ptr<Recorder>, std::string> Recorder::create(const std::string& path) {
  // O_EXCL: made here or not at all, never an existing file overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return "cannot record to " + quoted_path(path) + ": the file exists already";
    return "cannot record to " + quoted_path(path) + ": " + std::strerror(errno);
  }
  const std::string header = std::string(kReplayHeader) + "\n";
  if (const int error = write_all(fd, header)) {
    ::close(fd);
    ::unlink(path.c_str());
    return "cannot record to " + quoted_path(path) + ": " + std::strerror(error);
  }
  std::unique_ptr<Recorder> recorder(new Recorder(path, fd));
  recorder->whole_lines_end_ = static_cast<off_t>(header.size());
  return recorder;
}

Recorder::~Recorder() {
  if (fd_ >= 0) ::close(fd_);
}

void Recorder::returned(std::uint64_t read, ReadKind, const KeyString& key) {
  if (!key.empty()) write_line(replay_line(ReplayEntry{read, key}), read);
}

void Recorder::write_line(const std::string& line, std::uint64_t read) {
  if (fd_ < 0 || incomplete_) return;
  const InterruptsHeld held;
  if (const int error = write_all(fd_, line)) {
    fail(error, read);
  } else {
    whole_lines_end_ += static_cast<off_t>(line.size());
  }
}

void Recorder::fail(int error, std::uint64_t read) {
  // Whatever of the line reached the file goes again.
  const bool cut = ::ftruncate(fd_, whole_lines_end_) == 0;
  const std::string where = "it ends before read " + std::to_string(read) + (cut ? "" : " in a cut line");
  incomplete_ = "the recording " + quoted_path(path_) + " is incomplete, " + where;
  tell_on_interrupt(*incomplete_);
  if (tell_) {
    tell_("cannot write the recording " + quoted_path(path_) + ": " + std::strerror(error) + "; " + where +
          ", the game plays on unrecorded");
  }
}

std::optional<std::string> Recorder::finish() {
  if (fd_ < 0) return std::nullopt;
  int error = ::fsync(fd_) == 0 ? 0 : errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error != 0) return "cannot write the recording " + quoted_path(path_) + ": " + std::strerror(error);
  // The file's name came with the run; the folder keeps it from now on.
  sync_folder_of(path_);
  return std::nullopt;
}

void Recorder::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(path_.c_str());
}

}  // namespace tp
