/*
 * Writes a whole span through write_some, which may take only part at a time, and gives 0 or an
 * errno number.
 */
#include "app/write_all.h"

#include <cerrno>

#include "app/system_files.h"

namespace tp {

int write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const std::ptrdiff_t n = system_files::write_some(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Without this, a write that takes nothing would repeat forever.
    if (n == 0) return ENOSPC;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace tp
