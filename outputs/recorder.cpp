#include "outputs/recorder.h"

#include <string_view>

#include "outputs/interrupt_cleanup.h"
#include "services/quoted_text.h"
#include "replay/replay_file.h"

namespace tp {

std::variant<std::unique_ptr<Recorder>, std::string> Recorder::create(const std::string& path,
                                                                      const std::vector<std::string>& mazes) {
  // Made here or not at all, never an existing file overwritten.
  auto created = SystemFile::create_new(path);
  if (auto* error = std::get_if<std::error_code>(&created)) {
    if (*error == std::errc::file_exists) return "cannot record to " + quoted_path(path) + ": the file exists already";
    return "cannot record to " + quoted_path(path) + ": " + error->message();
  }
  SystemFile file = std::get<SystemFile>(std::move(created));
  const std::string header = replay_header_text(mazes);
  if (const auto error = file.write_all(header)) {
    file.close();
    remove_file(path);
    return "cannot record to " + quoted_path(path) + ": " + error.message();
  }
  std::unique_ptr<Recorder> recorder(new Recorder(path, std::move(file)));
  recorder->whole_lines_end_ = header.size();
  watch_on_interrupt(recorder->file_, recorder->path_.c_str(), recorder->gone_note());
  return recorder;
}

Recorder::~Recorder() { unwatch_on_interrupt(file_); }

std::string Recorder::gone_note() const {
  return "the recording " + quoted_path(path_) + " is lost: it or its folder was removed during the run";
}

// A file whose name has gone is lost to the player however well it is
// written, so it is told as a failed write is.
bool Recorder::found_gone() {
  if (incomplete_ || !file_.is_open() || file_.still_named(path_.c_str())) return false;
  incomplete_ = gone_note();
  tell_on_interrupt(*incomplete_);
  return true;
}

// A read that gave no key leaves no line; the read number in the next line shows the gap.
void Recorder::returned(std::uint64_t read, ReadKind, const KeyString& key) {
  if (!key.empty()) write_line(replay_line(ReplayEntry{read, key}), read);
}

void Recorder::write_line(const std::string& line, std::uint64_t read) {
  if (!file_.is_open() || incomplete_) return;
  const InterruptsHeld held;
  if (found_gone()) {
    if (tell_) tell_(*incomplete_ + ", the game plays on unrecorded");
    return;
  }
  if (const auto error = file_.write_all(line)) {
    fail(error, read);
  } else {
    whole_lines_end_ += line.size();
  }
}

// If 7 bytes of a new line follow 120 bytes of whole ones, the file goes back to 120. When the cut
// fails too, the message adds "in a cut line".
void Recorder::fail(std::error_code error, std::uint64_t read) {
  // Whatever of the line reached the file goes again.
  const bool cut = !file_.cut_to(whole_lines_end_);
  const std::string where = "it ends before read " + std::to_string(read) + (cut ? "" : " in a cut line");
  incomplete_ = "the recording " + quoted_path(path_) + " is incomplete, " + where;
  tell_on_interrupt(*incomplete_);
  if (tell_) {
    tell_("cannot write the recording " + quoted_path(path_) + ": " + error.message() + "; " + where +
          ", the game plays on unrecorded");
  }
}

std::optional<std::string> Recorder::finish() {
  if (!file_.is_open()) return std::nullopt;
  found_gone();
  unwatch_on_interrupt(file_);
  if (const auto error = file_.sync_and_close()) {
    return "cannot write the recording " + quoted_path(path_) + ": " + error.message();
  }
  // The file's name came with the run; the folder keeps it from now on.
  sync_folder_of(path_);
  return std::nullopt;
}

void Recorder::discard() {
  unwatch_on_interrupt(file_);
  file_.close();
  remove_file(path_);
}

}  // namespace tp
