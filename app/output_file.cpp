/*
 * Writes an output under a temporary name beside its target and gives it the real name only when
 * it is complete. claim creates the temporary file, append and set_mode work on it while it is
 * open, and commit syncs, closes and renames it. An output dropped without a successful commit
 * removes its temporary file and leaves the target as it was.
 */
#include "app/output_file.h"

#include <cerrno>
#include <cstring>
#include <random>

#include "app/folder_sync.h"
#include "app/interrupt_cleanup.h"
#include "app/quoted_text.h"
#include "app/system_files.h"
#include "app/utf8_path.h"
#include "app/write_all.h"

namespace tp {
namespace {

// Enough tries that only a folder that refuses every new name runs out.
constexpr int kTemporaryNameTries = 100;

std::string failure(const std::string& path, int error) {
  return "cannot write " + quoted_path(path) + ": " + std::strerror(error);
}

// ".name.XXXXXX" beside the target: hidden, and plainly whose it is.
std::string temporary_name_for(const std::string& path, std::mt19937& random) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::filesystem::path target = path_from_utf8(path);
  std::string name = "." + utf8_of(target.filename()) + ".";
  // Both ends of the range are included: sizeof counts 62 letters and the closing zero, 63, so the
  // last index is 61.
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
  return utf8_of(target.parent_path() / path_from_utf8(name));
}

}  // namespace

std::variant<std::unique_ptr<PendingOutput>, std::string> PendingOutput::claim(const std::string& path) {
  if (system_files::is_folder(path)) {
    return "cannot write " + quoted_path(path) + ": it is a directory";
  }
  std::random_device seed;
  std::mt19937 random(seed());
  // Starts as EEXIST to let the first try run; after that only a name already taken earns another,
  // and a different error ends the loop.
  int error = EEXIST;
  for (int tries = 0; tries < kTemporaryNameTries && error == EEXIST; ++tries) {
    std::string temporary = temporary_name_for(path, random);
    const int fd = system_files::create_new(temporary);
    if (fd < 0) {
      error = errno;
      continue;
    }
    std::unique_ptr<PendingOutput> output(new PendingOutput(path, std::move(temporary), fd));
    // The handler keeps this pointer, so the text must not move; it belongs to the object on the
    // heap, which stays put when the unique_ptr is handed on.
    remove_if_interrupted(output->temporary_.c_str());
    return output;
  }
  return failure(path, error);
}

// The file is removed before it is forgotten, so an interrupt in between still knows of it.
PendingOutput::~PendingOutput() {
  if (fd_ >= 0) system_files::close_file(fd_);
  if (!committed_) system_files::remove_file(temporary_.c_str());
  forget_if_interrupted(temporary_.c_str());
}

std::optional<std::string> PendingOutput::append(std::span<const std::uint8_t> content) {
  if (fd_ < 0) return "cannot write " + quoted_path(path_) + ": it is closed already";
  if (const int error = write_all(fd_, content)) return failure(path_, error);
  return std::nullopt;
}

std::optional<std::string> PendingOutput::set_mode(unsigned mode) {
  if (fd_ < 0) return "cannot write " + quoted_path(path_) + ": it is closed already";
  if (const int error = system_files::set_permissions(fd_, mode)) return failure(path_, error);
  return std::nullopt;
}

std::optional<std::string> PendingOutput::commit() {
  if (fd_ < 0) return "cannot write " + quoted_path(path_) + ": it is closed already";
  const int fd = fd_;
  // Cleared first, so that later calls are refused and the destructor does not close the file
  // again.
  fd_ = -1;
  // On the disk before it takes the name: a power cut then leaves the old
  // file or the new one, never a name with nothing in it.
  int error = system_files::sync_file(fd);
  // The file is closed even when the sync failed, and the earlier error is the one told.
  if (const int closed = system_files::close_file(fd); closed != 0 && error == 0) error = closed;
  if (error != 0) return failure(path_, error);
  if (const int replaced = system_files::replace_file(temporary_, path_)) return failure(path_, replaced);
  committed_ = true;
  forget_if_interrupted(temporary_.c_str());
  sync_folder_of(path_);
  return std::nullopt;
}

}  // namespace tp
