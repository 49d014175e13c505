#include "outputs/output_file.h"

#include <random>

#include "outputs/file_text.h"
#include "outputs/interrupt_cleanup.h"
#include "outputs/utf8_path.h"
#include "services/quoted_text.h"

namespace tp {
namespace {

// Enough tries that only a folder that refuses every new name runs out.
constexpr int kTemporaryNameTries = 100;

std::string failure(const std::string& path, std::error_code error) {
  return "cannot write " + quoted_path(path) + ": " + error.message();
}

// ".name.XXXXXX" beside the target: hidden, and plainly whose it is.
std::string temporary_name_for(const std::string& path, std::mt19937& random) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Split as the system splits it: on Windows "Z:\\folder\\name" too.
  const std::filesystem::path target = path_from_utf8(path);
  std::string name = "." + utf8_of(target.filename()) + ".";
  // The bounds are inclusive and sizeof counts the closing NUL: 63 - 2 makes 61, the index of the
  // '9', the last one drawn.
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
  return utf8_of(target.parent_path() / path_from_utf8(name));
}

}  // namespace

std::variant<std::unique_ptr<PendingOutput>, std::string> PendingOutput::claim(const std::string& path,
                                                                               Permissions permissions) {
  if (is_folder(path)) {
    return "cannot write " + quoted_path(path) + ": it is a directory";
  }
  // A target that is not there has no kind and passes.
  if (const auto kind = kind_of_file(path); kind && *kind != FileKind::regular) {
    return "cannot write " + quoted_path(path) + ": " + kind_words(*kind);
  }
  std::random_device seed;
  std::mt19937 random(seed());
  // Starts as file_exists so that the loop is entered. After that only a name clash earns another
  // try; a different error ends the loop and is reported.
  std::error_code error = std::make_error_code(std::errc::file_exists);
  for (int tries = 0; tries < kTemporaryNameTries && error == std::errc::file_exists; ++tries) {
    std::string temporary = temporary_name_for(path, random);
    auto created = permissions == Permissions::of_the_target ? SystemFile::create_new_like(temporary, path)
                                                             : SystemFile::create_new(temporary);
    if (auto* refused = std::get_if<std::error_code>(&created)) {
      error = *refused;
      continue;
    }
    std::unique_ptr<PendingOutput> output(
        new PendingOutput(path, std::move(temporary), std::get<SystemFile>(std::move(created))));
    // The pointer stays valid because the object lives on the heap, cannot be copied and never
    // changes temporary_.
    remove_if_interrupted(output->temporary_.c_str());
    return output;
  }
  return failure(path, error);
}

// The name is forgotten only after the removal, so an interrupt in between still finds it. After a
// commit it is forgotten already, and the second call changes nothing.
PendingOutput::~PendingOutput() {
  file_.close();
  if (!committed_) remove_file(temporary_);
  forget_if_interrupted(temporary_.c_str());
}

std::optional<std::string> PendingOutput::append(std::span<const std::uint8_t> content) {
  if (!file_.is_open()) return "cannot write " + quoted_path(path_) + ": it is closed already";
  if (const auto error = file_.write_all(content)) return failure(path_, error);
  return std::nullopt;
}

std::optional<std::string> PendingOutput::take_permissions_of_target() {
  if (!file_.is_open()) return "cannot write " + quoted_path(path_) + ": it is closed already";
  if (const auto error = file_.take_permissions_of(path_)) return failure(path_, error);
  return std::nullopt;
}

// May be called again: when commit_as_new finds a name taken, the file is closed but written_ is
// true, so the next try goes straight to the rename. A failed sync closes the file too but leaves
// written_ false, and later commits are refused.
std::error_code PendingOutput::finish_writing() {
  if (written_) return {};
  if (!file_.is_open()) return std::make_error_code(std::errc::bad_file_descriptor);
  // On the disk before it takes the name: a power cut then leaves the old
  // file or the new one, never a name with nothing in it.
  const std::error_code error = file_.sync_and_close();
  written_ = !error;
  return error;
}

std::optional<std::string> PendingOutput::commit() {
  if (!file_.is_open() && !written_) return "cannot write " + quoted_path(path_) + ": it is closed already";
  if (const auto error = finish_writing()) return failure(path_, error);
  if (const auto error = rename_file(temporary_, path_)) return failure(path_, error);
  committed_ = true;
  forget_if_interrupted(temporary_.c_str());
  sync_folder_of(path_);
  return std::nullopt;
}

std::variant<bool, std::string> PendingOutput::commit_as_new(const std::string& path) {
  if (committed_ || (!file_.is_open() && !written_))
    return "cannot write " + quoted_path(path) + ": it is closed already";
  if (const auto error = finish_writing()) return failure(path, error);
  if (const auto error = rename_file_if_free(temporary_, path)) {
    if (error == std::errc::file_exists) return false;
    return failure(path, error);
  }
  // withdraw renames from path_, so it must hold the name really taken, which may differ from the
  // one claimed.
  path_ = path;
  committed_ = true;
  forget_if_interrupted(temporary_.c_str());
  sync_folder_of(path_);
  return true;
}

std::optional<std::string> PendingOutput::withdraw() {
  if (!committed_) return std::nullopt;
  if (const auto error = rename_file_if_free(path_, temporary_)) return failure(path_, error);
  // written_ stays true, so the output can be committed again although its file is closed. The
  // name must be registered anew, as the commit had forgotten it.
  committed_ = false;
  remove_if_interrupted(temporary_.c_str());
  return std::nullopt;
}

}  // namespace tp
