#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/window_settings.h"

namespace tp {

// Some of the names of the settings, one bit each.
using SettingNames = std::uint32_t;
inline constexpr SettingNames kEverySetting = ~SettingNames{0};
// The names whose values differ between the two.
SettingNames names_that_differ(const WindowSettings& a, const WindowSettings& b);

// The settings file's text: lines `name = value`, everything from a `#` to
// the end of a line a comment. Its lines are kept as they were, so that the
// user's comments, unknown lines and order survive a write.
class SettingsText {
 public:
  // Reads the text. Each line it cannot read adds one warning
  // "trundlepaths: 'FILE' line N: ..." and leaves its setting as it was; the
  // rest applies. The first readable line for a setting is the one that counts.
  // After the first few such warnings one more says how many were not shown.
  static SettingsText parse(std::string_view text, std::string_view file_name, std::vector<std::string>& warnings);

  const WindowSettings& settings() const { return settings_; }

  // Whether the text is a settings file at all: at most half of the lines
  // that hold something besides a comment fail to be `name = value`.
  // Someone else's file (a list of accounts, a picture) is mostly not.
  bool is_settings() const { return not_settings_lines_ * 2 <= content_lines_; }
  std::size_t content_lines() const { return content_lines_; }
  std::size_t not_settings_lines() const { return not_settings_lines_; }

  // The whole text with the named settings given these values: each named
  // setting's value changed in place on every line that names it, read or
  // not, every other line as it was and where it was, a named setting that
  // no line names appended. A new file gets every setting. Every line ends
  // with a line ending.
  std::string with(const WindowSettings& settings, SettingNames names = kEverySetting) const;

 private:
  std::vector<std::string> lines_;  // without their line endings
  WindowSettings settings_;
  std::size_t content_lines_ = 0;
  std::size_t not_settings_lines_ = 0;
};

}  // namespace tp
