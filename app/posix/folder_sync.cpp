/*
 * Syncs the folder holding a path, so that a new name in it outlasts a power cut; failures are
 * ignored.
 */
#include "app/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

namespace tp {

void sync_folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // `a/b` gives `a`, `/b` gives `/`, and a bare `b` gives the current folder.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace tp
