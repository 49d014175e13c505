#include "app/recorder.h"

#include <cerrno>
#include <cstring>

#include "app/replay_file.h"

namespace tp {

std::variant<std::unique_ptr<Recorder>, std::string> Recorder::create(const std::string& path) {
  // "x": made here or not at all, never an existing file overwritten.
  std::FILE* file = std::fopen(path.c_str(), "wx");
  if (file == nullptr) {
    if (errno == EEXIST) return "cannot record to '" + path + "': the file exists already";
    return "cannot record to '" + path + "': " + std::strerror(errno);
  }
  std::unique_ptr<Recorder> recorder(new Recorder(path, file));
  recorder->write(std::string(kReplayHeader) + "\n");
  if (recorder->failure_) {
    std::string reason = *recorder->failure_;
    recorder->discard();
    return reason;
  }
  return recorder;
}

Recorder::~Recorder() {
  if (file_ != nullptr) std::fclose(file_);
}

void Recorder::write(const std::string& text) {
  if (file_ == nullptr || failure_) return;
  if (std::fputs(text.c_str(), file_) == EOF || std::fflush(file_) != 0) {
    failure_ = "cannot write the recording '" + path_ + "': " + std::strerror(errno);
  }
}

void Recorder::returned(std::uint64_t read, ReadKind, const KeyString& key) {
  if (!key.empty()) write(replay_line(ReplayEntry{read, key}));
}

std::optional<std::string> Recorder::finish() {
  if (file_ != nullptr) {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed && !failure_) failure_ = "cannot write the recording '" + path_ + "': " + std::strerror(errno);
  }
  return failure_;
}

void Recorder::discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  std::remove(path_.c_str());
}

}  // namespace tp
