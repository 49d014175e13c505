#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "services/keyboard.h"

namespace tp {

// Writes every key that a read returns to a replay file as it happens. Each
// line is flushed at once, so a game cut off at any point loses nothing.
class Recorder : public KeyReadHook {
 public:
  // Creates the file and writes its first line. An existing file is never
  // overwritten. Returns the reason when the file cannot be made.
  static std::variant<std::unique_ptr<Recorder>, std::string> create(const std::string& path);
  ~Recorder() override;

  std::optional<KeyString> supply(std::uint64_t, ReadKind) override { return std::nullopt; }
  void returned(std::uint64_t read, ReadKind kind, const KeyString& key) override;

  // Closes the file; the first failure of any write or of the close, if any.
  std::optional<std::string> finish();
  // For a run that never started: closes the file and removes it again.
  void discard();
  const std::string& path() const { return path_; }

 private:
  Recorder(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
  void write(const std::string& text);

  std::string path_;
  std::FILE* file_;
  std::optional<std::string> failure_;
};

}  // namespace tp
