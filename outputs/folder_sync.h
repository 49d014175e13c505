#pragma once

#include <string>

namespace tp {

// Puts the folder holding `path` on the disk, so a name just made or changed
// in it survives a power cut. The file's content is on the disk already when
// this is called; a folder that cannot be synced (some file systems refuse)
// only leaves the name less sure to last, which loses nothing now, so it is
// not told.
void sync_folder_of(const std::string& path);

}  // namespace tp
