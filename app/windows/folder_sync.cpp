#include "app/folder_sync.h"

namespace tp {

// A name given on Windows is on the disk already: the file takes it with
// MOVEFILE_WRITE_THROUGH, and a folder cannot be flushed there.
void sync_folder_of(const std::string&) {}

}  // namespace tp
