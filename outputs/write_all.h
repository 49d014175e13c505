#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tp {

// Writes every byte, going on after a short or interrupted write; 0 when all
// of them are in, else the error number. A file that takes nothing more has
// no room left, so that is ENOSPC.
int write_all(int fd, std::span<const std::uint8_t> bytes);
inline int write_all(int fd, std::string_view text) {
  return write_all(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace tp
