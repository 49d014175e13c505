#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "outputs/system_files.h"

namespace tp {

// Why a file's text was not taken.
struct FileRefusal {
  bool too_long = false;  // it holds more than the limit
  std::string reason;     // "it is a folder", "it is larger than 16 MiB" or the system's words
};

// The whole text of a file that holds at most `longest` bytes. It is read in
// pieces and never past longest + 1 bytes, so a device without end
// (/dev/zero), a pipe fed for ever or a huge file is refused as soon as it
// passes the limit, without waiting for its end or filling the memory.
std::variant<std::string, FileRefusal> read_file_text(const std::string& path, std::size_t longest);
// The same from a file opened already, read from where it stands; the file
// stays open.
std::variant<std::string, FileRefusal> read_file_text(SystemFile& file, std::size_t longest);

// The whole text of a regular file of at most `longest` bytes, opened
// without waiting: a FIFO, a device, a socket or a folder is refused for
// what it is ("it is a FIFO, not a regular file"), never waited on or read.
// nullopt when nothing is there.
std::variant<std::optional<std::string>, FileRefusal> read_regular_file_text(const std::string& path,
                                                                             std::size_t longest);

// "it is a folder", "it is a FIFO, not a regular file" and so on.
std::string kind_words(FileKind kind);

// A size as a message states it: "16 MiB", "4 KiB" or "300 bytes".
std::string size_words(std::size_t bytes);

}  // namespace tp
