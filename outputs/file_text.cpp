/*
 * Reads a whole file into a string up to a size limit, and answers with a refusal in words when it
 * can't. The two readers that take a path open the file, find out what kind it is and then hand it
 * to the shared loop at the end, which does the reading and enforces the limit. System errors
 * travel as values through the variants and become refusals here.
 */
#include "outputs/file_text.h"

#include <algorithm>

#include "outputs/system_files.h"

namespace tp {
namespace {

// Large enough that a file at the limit takes few calls, small enough that
// a refusal has read little past it.
constexpr std::size_t kPiece = 64 * 1024;

// The flag in a refusal is true only when the file is too large; system errors and wrong kinds
// carry false.
FileRefusal system_refusal(std::error_code error) { return FileRefusal{false, error.message()}; }

}  // namespace

std::string size_words(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kMiB = kKiB * kKiB;
  // MiB goes first because its multiples are multiples of a KiB too. Only exact multiples are
  // shortened: 65536 gives "64 KiB", 1536 stays "1536 bytes".
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::variant<std::string, FileRefusal> read_file_text(const std::string& path, std::size_t longest) {
  auto opened = SystemFile::open_to_read(path);
  if (auto* error = std::get_if<std::error_code>(&opened)) {
    // Windows opens no folder as a file at all.
    if (*error == std::errc::is_a_directory) return FileRefusal{false, "it is a folder"};
    return system_refusal(*error);
  }
  SystemFile& file = std::get<SystemFile>(opened);
  // Some systems do open a folder for reading, so a successful open doesn't settle the question.
  const auto folder = file.is_folder();
  if (auto* error = std::get_if<std::error_code>(&folder)) return system_refusal(*error);
  if (std::get<bool>(folder)) return FileRefusal{false, "it is a folder"};
  return read_file_text(file, longest);
}

std::variant<std::optional<std::string>, FileRefusal> read_regular_file_text(const std::string& path,
                                                                             std::size_t longest) {
  auto opened = SystemFile::open_to_read_at_once(path);
  if (auto* error = std::get_if<std::error_code>(&opened)) {
    if (*error == std::errc::no_such_file_or_directory || *error == std::errc::not_a_directory) {
      // A missing file is an answer, not a refusal: the optional is empty. An empty file gives an
      // optional that holds an empty string.
      return std::optional<std::string>{};
    }
    // A socket cannot be opened at all: say what it is.
    if (const auto kind = kind_of_file(path); kind && *kind != FileKind::regular) {
      return FileRefusal{false, kind_words(*kind)};
    }
    return system_refusal(*error);
  }
  SystemFile& file = std::get<SystemFile>(opened);
  // The open file is asked, not the path, so the answer is about the very file that is read next.
  const auto kind = file.kind();
  if (auto* error = std::get_if<std::error_code>(&kind)) return system_refusal(*error);
  if (std::get<FileKind>(kind) != FileKind::regular) return FileRefusal{false, kind_words(std::get<FileKind>(kind))};
  auto text = read_file_text(file, longest);
  if (auto* refusal = std::get_if<FileRefusal>(&text)) return std::move(*refusal);
  return std::optional<std::string>(std::get<std::string>(std::move(text)));
}

std::string kind_words(FileKind kind) {
  switch (kind) {
    case FileKind::regular: return "it is a regular file";
    case FileKind::folder: return "it is a folder";
    case FileKind::fifo: return "it is a FIFO, not a regular file";
    case FileKind::socket: return "it is a socket, not a regular file";
    case FileKind::device: return "it is a device, not a regular file";
    case FileKind::other: break;
  }
  return "it is not a regular file";
}

std::variant<std::string, FileRefusal> read_file_text(SystemFile& file, std::size_t longest) {
  std::string text;
  while (text.size() <= longest) {
    const std::size_t had = text.size();
    // One byte past the limit is asked for, to tell a full file from a longer one. With a limit of
    // 10, a file of 10 bytes ends on the next read and is returned, while one of 11 leaves the
    // loop and is refused.
    const std::size_t wanted = std::min(kPiece, longest + 1 - had);
    text.resize(had + wanted);
    const auto got = file.read_some(std::span(text.data() + had, wanted));
    if (auto* error = std::get_if<std::error_code>(&got)) return system_refusal(*error);
    const std::size_t count = std::get<std::size_t>(got);
    // A read may bring less than was wanted; cutting the text back keeps unread filler out of it.
    text.resize(had + count);
    if (count == 0) return text;
  }
  return FileRefusal{true, "it is larger than " + size_words(longest)};
}

}  // namespace tp
