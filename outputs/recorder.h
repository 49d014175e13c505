#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "outputs/system_files.h"
#include "services/keyboard.h"

namespace tp {

// Writes every key that a read returns to a replay file as it happens, a
// whole line at a time, so a game cut off at any point loses nothing.
//
// When a write fails (a full disk), the file is cut back to its last whole
// line and nothing more goes into it: a gap would put its replay out of step,
// while what it holds replays in step up to the read whose key was lost. The
// game plays on; the failure is told at once, and from then on every end of
// the run, an interrupt included, says the recording is incomplete. A
// recording whose name goes during the run (it or its folder removed) is
// lost whole, and said to be so in the same way.
class Recorder : public KeyReadHook {
 public:
  // Creates the file and writes its first line, and the line that names
  // the mazes of one's own when the game has them. An existing file is
  // never overwritten. Returns the reason when the file cannot be made.
  static std::variant<std::unique_ptr<Recorder>, std::string> create(const std::string& path,
                                                                     const std::vector<std::string>& mazes = {});
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Who is told the line of a failed write at once ("cannot write the
  // recording ..."); without one the failure is only kept.
  void tell_failure_to(std::function<void(const std::string& line)> tell) { tell_ = std::move(tell); }

  std::optional<KeyString> supply(std::uint64_t, ReadKind) override { return std::nullopt; }
  void returned(std::uint64_t read, ReadKind kind, const KeyString& key) override;

  // Once a write has failed: "the recording 'F' is incomplete, it ends
  // before read N", for the last line of whatever ends the run; once its
  // name has gone, that it is lost (found at a write and at finish()).
  const std::optional<std::string>& incomplete_note() const { return incomplete_; }

  // Puts the file on the disk for good and closes it; the reason if that
  // fails. A write that failed in the game is not repeated here: see
  // incomplete_note().
  std::optional<std::string> finish();
  // For a run that never started: closes the file and removes it again.
  void discard();
  const std::string& path() const { return path_; }

 private:
  Recorder(std::string path, SystemFile file) : path_(std::move(path)), file_(std::move(file)) {}
  void write_line(const std::string& line, std::uint64_t read);
  void fail(std::error_code error, std::uint64_t read);
  bool found_gone();
  std::string gone_note() const;

  std::string path_;
  SystemFile file_;
  std::function<void(const std::string& line)> tell_;
  std::uint64_t whole_lines_end_ = 0;  // where the last whole line ends
  std::optional<std::string> incomplete_;
};

}  // namespace tp
