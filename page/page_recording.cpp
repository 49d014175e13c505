#include "page/page_recording.h"

#include "replay/replay_file.h"

namespace tp {

PageRecording::PageRecording(const std::vector<std::string>& mazes) : text_(replay_header_text(mazes)) {}

void PageRecording::returned(std::uint64_t read, ReadKind, const KeyString& key) {
  if (!key.empty()) text_ += replay_line(ReplayEntry{read, key});
}

}  // namespace tp
