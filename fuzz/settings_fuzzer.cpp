// Feeds arbitrary bytes to the settings reader. Whatever it reads, writing
// other values into the text must read back as exactly those values, keep
// every line that holds no setting, and a second write must change nothing.
// Every warning is a short line with nothing in it a terminal would act on.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_text.h"
#include "fuzz/plain_message.h"
#include "services/quoted_text.h"

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "settings_fuzzer: %s\n", what);
  std::abort();
}

// Other values than the ones read, inside every setting's range.
tp::WindowSettings others(const tp::WindowSettings& read) {
  tp::WindowSettings changed;
  changed.volume = (read.volume + 37) % (tp::WindowSettings::kMostVolume + 1);
  changed.mute = !read.mute;
  changed.fullscreen = !read.fullscreen;
  changed.integer_scale = !read.integer_scale;
  changed.focus_pause = !read.focus_pause;
  using Limits = tp::WindowSettings;
  changed.window_width = read.window_width == Limits::kSmallestWidth ? Limits::kLargestSide : Limits::kSmallestWidth;
  changed.window_height =
      read.window_height + 1 > Limits::kLargestSide ? Limits::kSmallestHeight : read.window_height + 1;
  return changed;
}

bool holds_line(const std::string& text, std::string_view line) {
  return text.find(std::string(line) + "\n") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> warnings;
  const tp::SettingsText read = tp::SettingsText::parse(text, "FUZZ", warnings);
  for (const std::string& warning : warnings) {
    // After the first few, one line counts the rest.
    const bool count = &warning == &warnings.back() && warning.starts_with("trundlepaths: 'FUZZ': ") &&
                       warning.ends_with(" that cannot be read, not shown");
    require(count || warning.starts_with("trundlepaths: 'FUZZ' line "), "a warning that does not name its line");
    require(plain_message(warning), "a warning that puts a control byte on the terminal");
    require(warning.size() <= 3 * tp::kLongestQuote, "a warning that repeats too much of the file");
  }

  const tp::WindowSettings changed = others(read.settings());
  const std::string written = read.with(changed);
  std::vector<std::string> rewarnings;
  const tp::SettingsText reread = tp::SettingsText::parse(written, "FUZZ", rewarnings);
  require(reread.settings() == changed, "the values written read back differently");
  require(reread.with(changed) == written, "a second write of the same values changed the text");
  require(rewarnings.size() <= warnings.size(), "a write made lines unreadable");

  // Writing one setting, as a game writes what its player changed, leaves
  // every other as it was read.
  tp::WindowSettings one_changed = read.settings();
  one_changed.volume = changed.volume;
  const std::string one = read.with(one_changed, tp::names_that_differ(read.settings(), one_changed));
  std::vector<std::string> one_warnings;
  require(tp::SettingsText::parse(one, "FUZZ", one_warnings).settings() == one_changed,
          "writing one setting changed another");

  // A comment or blank line is kept as it was.
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    if (end == std::string_view::npos) break;
    const std::size_t first = line.find_first_not_of(" \t\r");
    if ((first == std::string_view::npos || line[first] == '#') && !line.starts_with("\xEF\xBB\xBF")) {
      require(holds_line(written, line), "a comment or blank line was lost");
    }
    rest.remove_prefix(end + 1);
  }
  return 0;
}
