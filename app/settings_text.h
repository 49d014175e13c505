#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tp {

// What the program remembers between runs. Defaults are today's.
struct MachineSettings {
  int volume = 50;  // 0-100
  bool mute = false;
  bool fullscreen = false;
  bool integer_scale = false;
  bool focus_pause = true;
  int window_width = 960;  // the window's size when not fullscreen
  int window_height = 720;
  friend bool operator==(const MachineSettings&, const MachineSettings&) = default;
};

// The window sizes a settings file may ask for: from where the picture is
// still readable up to far beyond any screen.
inline constexpr int kSmallestWindowWidth = 320;
inline constexpr int kSmallestWindowHeight = 240;
inline constexpr int kLargestWindowSide = 16384;

// The settings file's text: lines `name = value`, everything from a `#` to
// the end of a line a comment. Its lines are kept as they were, so that the
// user's comments, unknown lines and order survive a write.
class SettingsText {
 public:
  // Reads the text. Each line it cannot read adds one warning
  // "trundlepaths: 'FILE' line N: ..." and leaves its setting as it was; the
  // rest applies. The first readable line for a setting is the one that counts.
  static SettingsText parse(std::string_view text, std::string_view file_name, std::vector<std::string>& warnings);

  const MachineSettings& settings() const { return settings_; }

  // The whole text with these values: each setting's value changed in place,
  // every other line as it was and where it was, a missing setting appended.
  // Every line ends with a line ending.
  std::string with(const MachineSettings& settings) const;

 private:
  std::vector<std::string> lines_;  // without their line endings
  MachineSettings settings_;
};

}  // namespace tp
