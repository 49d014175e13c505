#include "platform/web/web_recording.h"

#include "replay/replay_file.h"

namespace tp {

WebRecording::WebRecording() : text_(std::string(kReplayHeader) + "\n") {}

void WebRecording::returned(std::uint64_t read, ReadKind, const KeyString& key) {
  if (!key.empty()) text_ += replay_line(ReplayEntry{read, key});
}

}  // namespace tp
