// Feeds arbitrary bytes to the replay reader. What it accepts must write
// back out to the same entries, and a replayer must hand back every key at
// its own read and no key in between. What it refuses it must tell in a
// short line with nothing in it a terminal would act on.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/plain_message.h"
#include "services/quoted_text.h"
#include "replay/replay_file.h"
#include "replay/replayer.h"

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "replay_fuzzer: %s\n", what);
  std::abort();
}

// Plays the reads of a short recording through a replayer, all as polls.
void check_replayer(const std::vector<tp::ReplayEntry>& entries) {
  constexpr std::uint64_t kMostReads = 4096;
  if (entries.empty() || entries.back().read >= kMostReads) return;
  tp::Replayer replayer(entries);
  std::size_t next = 0;
  for (std::uint64_t read = 0; read <= entries.back().read; ++read) {
    require(!replayer.used_up(), "the replayer ran out early");
    require(!replayer.takes_typed_keys(), "typed keys let in while the recording runs");
    const auto key = replayer.supply(read, tp::ReadKind::poll);
    require(key.has_value(), "a read left to the keyboard while the recording runs");
    if (read == entries[next].read) {
      require(*key == entries[next].key, "a key replayed at its read differs");
      ++next;
    } else {
      require(key->empty(), "a key replayed between the recorded reads");
    }
  }
  require(replayer.used_up() && replayer.takes_typed_keys(), "the replayer did not hand over");
  require(!replayer.supply(entries.back().read + 1, tp::ReadKind::wait).has_value(),
          "a used-up replayer still supplies keys");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = tp::parse_replay(text);
  if (const auto* error = std::get_if<tp::ReplayError>(&parsed)) {
    require(error->line >= 1, "an error before the first line");
    require(!error->what.empty(), "an error without a reason");
    require(plain_message(error->what), "an error that puts a control byte on the terminal");
    require(error->what.size() <= 2 * tp::kLongestQuote, "an error that repeats too much of the file");
    return 0;
  }
  const auto& entries = std::get<std::vector<tp::ReplayEntry>>(parsed);
  std::string written = std::string(tp::kReplayHeader) + "\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const tp::ReplayEntry& entry = entries[i];
    require(!entry.key.empty() && entry.key.size() <= 2, "a key string of the wrong length");
    require(i == 0 || entry.read > entries[i - 1].read, "reads out of order");
    const auto named = tp::key_from_name(tp::key_name(entry.key));
    require(named && *named == entry.key, "a key's name reads back as another key");
    written += tp::replay_line(entry);
  }
  const auto again = tp::parse_replay(written);
  const auto* reread = std::get_if<std::vector<tp::ReplayEntry>>(&again);
  require(reread && *reread == entries, "the entries written out read back differently");
  check_replayer(entries);
  return 0;
}
