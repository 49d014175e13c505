/*
 * Starts the replay text with its header, then adds a line for each read that returned a key.
 */
#include "platform/web/web_recording.h"

#include "replay/replay_file.h"

namespace tp {

WebRecording::WebRecording(const std::vector<std::string>& mazes) : text_(replay_header_text(mazes)) {}

void WebRecording::returned(std::uint64_t read, ReadKind, const KeyString& key) {
  if (!key.empty()) text_ += replay_line(ReplayEntry{read, key});
}

}  // namespace tp
