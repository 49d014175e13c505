#include "replay/replayer.h"

#include "services/machine_stop.h"

namespace tp {

std::optional<KeyString> Replayer::supply(std::uint64_t read, ReadKind kind) {
  if (used_up()) return std::nullopt;
  ReplayEntry next = keys_->at(next_);
  if (read > next.read || (read < next.read && kind == ReadKind::wait)) {
    throw MachineStop(exit_status::kReplayOutOfStep, "replay out of step at read " + std::to_string(read));
  }
  if (read < next.read) return KeyString{};
  ++next_;
  return std::move(next.key);
}

}  // namespace tp
