/*
 * Records keys to a new replay file, one line for each read that returned a key. whole_lines_end_
 * holds the length up to the last complete line; a failed write cuts the file back to it and sets
 * incomplete_, which stops all later writing. finish() or discard() ends the recording and sets
 * fd_ to -1, after which returned() does nothing.
 */
#include "app/recorder.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string_view>

#include "app/folder_sync.h"
#include "app/interrupt_cleanup.h"
#include "app/program_name.h"
#include "app/quoted_text.h"
#include "app/replay_file.h"
#include "app/system_files.h"
#include "app/write_all.h"

namespace tp {

std::variant<std::unique_ptr<Recorder>, std::string> Recorder::create(const std::string& path) {
  // O_EXCL: made here or not at all, never an existing file overwritten.
  const int fd = system_files::create_new(path);
  if (fd < 0) {
    if (errno == EEXIST) return "cannot record to " + quoted_path(path) + ": the file exists already";
    return "cannot record to " + quoted_path(path) + ": " + std::strerror(errno);
  }
  const std::string header = std::string(kReplayHeader) + "\n";
  // The file is removed when its header fails, or the next try would stop at EEXIST.
  if (const int error = write_all(fd, header)) {
    system_files::close_file(fd);
    system_files::remove_file(path.c_str());
    return "cannot record to " + quoted_path(path) + ": " + std::strerror(error);
  }
  std::unique_ptr<Recorder> recorder(new Recorder(path, fd));
  recorder->whole_lines_end_ = static_cast<std::int64_t>(header.size());
  return recorder;
}

Recorder::~Recorder() {
  if (fd_ >= 0) system_files::close_file(fd_);
}

void Recorder::returned(std::uint64_t read, ReadKind, const KeyString& key) {
  // A read without a key leaves no line; the read number in the next line shows the gap.
  if (!key.empty()) write_line(replay_line(ReplayEntry{read, key}), read);
}

void Recorder::write_line(const std::string& line, std::uint64_t read) {
  if (fd_ < 0 || incomplete_) return;
  // Ending signals wait on this thread until the line is both written and counted, or its failure
  // is dealt with.
  const InterruptsHeld held;
  if (const int error = write_all(fd_, line)) {
    fail(error, read);
  } else {
    whole_lines_end_ += static_cast<std::int64_t>(line.size());
  }
}

// If lines end at byte 120 and 6 bytes of the next one arrive, the file is cut from 126 back to
// 120. When the cut fails as well, the note says that a cut line remains.
void Recorder::fail(int error, std::uint64_t read) {
  // Whatever of the line reached the file goes again.
  const bool cut = system_files::cut_file(fd_, whole_lines_end_) == 0;
  const std::string where = "it ends before read " + std::to_string(read) + (cut ? "" : " in a cut line");
  incomplete_ = "the recording " + quoted_path(path_) + " is incomplete, " + where;
  tell_on_interrupt(*incomplete_);
  if (err_ != nullptr) {
    *err_ << kProgramName << "cannot write the recording " << quoted_path(path_) << ": " << std::strerror(error) << "; "
          << where << ", the game plays on unrecorded\n"
          << std::flush;
  }
}

std::optional<std::string> Recorder::finish() {
  if (fd_ < 0) return std::nullopt;
  // The sync must come before the close, and its error wins over the close's. An earlier failed
  // write is not told here; it stands in incomplete_.
  int error = system_files::sync_file(fd_);
  if (const int closed = system_files::close_file(fd_); closed != 0 && error == 0) error = closed;
  fd_ = -1;
  if (error != 0) return "cannot write the recording " + quoted_path(path_) + ": " + std::strerror(error);
  // The file's name came with the run; the folder keeps it from now on.
  sync_folder_of(path_);
  return std::nullopt;
}

void Recorder::discard() {
  if (fd_ >= 0) system_files::close_file(fd_);
  fd_ = -1;
  system_files::remove_file(path_.c_str());
}

}  // namespace tp
