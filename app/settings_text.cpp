#include "app/settings_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "services/line_error.h"
#include "services/quoted_text.h"

namespace tp {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kNewFileHeader =
    "# TRUNDLEPATHS settings. The game writes this file when a setting changes;\n"
    "# your comments and lines it does not know are kept. Options on the command\n"
    "# line win over this file for the run they are given to.\n";

struct SettingRule {
  std::string_view name;
  bool WindowSettings::*flag = nullptr;
  int WindowSettings::*number = nullptr;
  int lowest = 0;
  int highest = 0;
  // The player's own keys for action number `action` of key_actions().
  int action = -1;
  bool palette = false;
};

// In the order a new file lists them.
constexpr std::array kRules = {
    SettingRule{"volume", nullptr, &WindowSettings::volume, 0, WindowSettings::kMostVolume},
    SettingRule{"mute", &WindowSettings::mute},
    SettingRule{"fullscreen", &WindowSettings::fullscreen},
    SettingRule{"integer_scale", &WindowSettings::integer_scale},
    SettingRule{"focus_pause", &WindowSettings::focus_pause},
    SettingRule{"window_width", nullptr, &WindowSettings::window_width, WindowSettings::kSmallestWidth,
                WindowSettings::kLargestSide},
    SettingRule{"window_height", nullptr, &WindowSettings::window_height, WindowSettings::kSmallestHeight,
                WindowSettings::kLargestSide},
    SettingRule{"pace", nullptr, &WindowSettings::pace, pace::kSlowest, pace::kFull},
    SettingRule{"palette", nullptr, nullptr, 0, 0, -1, true},
    SettingRule{"key_up", nullptr, nullptr, 0, 0, 0},
    SettingRule{"key_down", nullptr, nullptr, 0, 0, 1},
    SettingRule{"key_left", nullptr, nullptr, 0, 0, 2},
    SettingRule{"key_right", nullptr, nullptr, 0, 0, 3},
    SettingRule{"key_quit", nullptr, nullptr, 0, 0, 4},
    SettingRule{"key_yes", nullptr, nullptr, 0, 0, 5},
    SettingRule{"key_no", nullptr, nullptr, 0, 0, 6},
};

// A file of nothing but lines it cannot read says the first few and then
// how many more, not thousands of lines.
constexpr std::size_t kMostLineWarnings = 10;

// The bit follows the rule's place in kRules: volume is 1, mute 2, fullscreen 4. The 32 bits of
// SettingNames cap the table at 32 rules.
SettingNames bit_of(std::size_t rule) { return SettingNames{1} << rule; }

// The pointer leads into kRules itself, so callers subtract kRules.data() to get the index. Case
// matters here, unlike in the flag words: "Mute" is not found.
const SettingRule* find_rule(std::string_view name) {
  for (const SettingRule& rule : kRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// Folds only A to Z, whatever the locale; the second text must be in lower case already.
bool same_letters(std::string_view text, std::string_view lower_case) {
  if (text.size() != lower_case.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower_case[i]) return false;
  }
  return true;
}

std::optional<bool> read_flag(std::string_view text) {
  for (std::string_view yes : {"true", "yes", "on"}) {
    if (same_letters(text, yes)) return true;
  }
  for (std::string_view no : {"false", "no", "off"}) {
    if (same_letters(text, no)) return false;
  }
  return std::nullopt;
}

// Applies the value to the setting; the reason when it cannot.
std::optional<std::string> apply(const SettingRule& rule, std::string_view text, WindowSettings& settings) {
  if (rule.palette) {
    const std::optional<Palette> palette = palette_named(text);
    if (!palette) return quoted(rule.name) + " takes game, contrast, redgreen or blueyellow, not " + quoted(text);
    settings.palette = *palette;
    return std::nullopt;
  }
  if (rule.action >= 0) {
    if (auto reason = settings.keys.give(static_cast<std::size_t>(rule.action), text)) {
      return quoted(rule.name) + ": " + *reason;
    }
    return std::nullopt;
  }
  if (rule.flag != nullptr) {
    const std::optional<bool> flag = read_flag(text);
    if (!flag) return quoted(rule.name) + " takes true or false, not " + quoted(text);
    settings.*rule.flag = *flag;
    return std::nullopt;
  }
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number < rule.lowest || number > rule.highest) {
    return quoted(rule.name) + " takes a whole number from " + std::to_string(rule.lowest) + " to " +
           std::to_string(rule.highest) + ", not " + quoted(text);
  }
  settings.*rule.number = number;
  return std::nullopt;
}

std::string value_text(const SettingRule& rule, const WindowSettings& settings) {
  if (rule.action >= 0) return settings.keys.names_of(static_cast<std::size_t>(rule.action));
  if (rule.palette) return std::string(name_of(settings.palette));
  if (rule.flag != nullptr) return settings.*rule.flag ? "true" : "false";
  return std::to_string(settings.*rule.number);
}

// Where the parts of one line lie. A line with nothing before its comment is
// blank; a line without '=' before its comment has no name.
struct LineLayout {
  bool blank = true;
  bool has_equals = false;
  std::string_view name;
  // Offsets into the whole line, any byte order mark included, with value_end one past the last
  // character. When the two are equal there is no value, and they mark where a new one goes.
  std::size_t value_begin = 0;
  std::size_t value_end = 0;
};

std::string_view trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(kBlanks);
  // Without this return, substr would throw for a text that is empty or all blanks.
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
}

// In "volume = 80  # loud" the equals sign is at 7 and the value spans 9 to 11, so the blanks
// around it and the comment stay outside the span.
LineLayout lay_out(std::string_view line, std::size_t start) {
  LineLayout layout;
  // A '#' starts a comment wherever it stands, so no value can contain one. Without a '#', find
  // gives npos and the whole line is content.
  const std::string_view content = line.substr(0, line.find('#'));
  if (start >= content.size() || trimmed(content.substr(start)).empty()) return layout;
  layout.blank = false;
  const std::size_t equals = content.find('=', start);
  if (equals == std::string_view::npos) return layout;
  layout.has_equals = true;
  layout.name = trimmed(content.substr(start, equals - start));
  const std::size_t value_begin = content.find_first_not_of(kBlanks, equals + 1);
  if (value_begin == std::string_view::npos) {
    // No value: a new one goes after the spaces, before a carriage return.
    layout.value_begin = content.find_first_not_of(" \t", equals + 1);
    if (layout.value_begin == std::string_view::npos) layout.value_begin = content.size();
    layout.value_end = layout.value_begin;
    return layout;
  }
  layout.value_begin = value_begin;
  layout.value_end = content.find_last_not_of(kBlanks) + 1;
  return layout;
}

// Only the first line can carry the mark. Its three bytes are skipped so that they do not become
// part of the first name, but they stay in the stored line and are written back.
std::size_t start_of(std::size_t line_index, std::string_view line) {
  return line_index == 0 && line.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

}  // namespace

SettingNames names_that_differ(const WindowSettings& a, const WindowSettings& b) {
  SettingNames names = 0;
  for (std::size_t r = 0; r < kRules.size(); ++r) {
    if (value_text(kRules[r], a) != value_text(kRules[r], b)) names |= bit_of(r);
  }
  return names;
}

SettingsText SettingsText::parse(std::string_view text, std::string_view file_name,
                                 std::vector<std::string>& all_warnings) {
  SettingsText result;
  std::vector<std::string> warnings;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    result.lines_.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  std::array<std::size_t, kRules.size()> first_line{};
  for (std::size_t i = 0; i < result.lines_.size(); ++i) {
    const std::string_view line = result.lines_[i];
    const LineLayout layout = lay_out(line, start_of(i, line));
    if (layout.blank) continue;
    ++result.content_lines_;
    const auto warn = [&](std::string what) {
      warnings.push_back(
          line_error_words("trundlepaths: " + quoted_path(file_name), {static_cast<int>(i + 1), std::move(what)}));
    };
    if (!layout.has_equals || layout.name.empty()) {
      ++result.not_settings_lines_;
      warn("expected 'name = value', not " + quoted(trimmed(line)));
      continue;
    }
    const SettingRule* rule = find_rule(layout.name);
    if (rule == nullptr) {
      warn("unknown setting " + quoted(layout.name));
      continue;
    }
    std::size_t& first = first_line[static_cast<std::size_t>(rule - kRules.data())];
    if (first != 0) {
      warn(quoted(rule->name) + " is set already on line " + std::to_string(first));
      continue;
    }
    const std::string_view value = line.substr(layout.value_begin, layout.value_end - layout.value_begin);
    if (auto reason = apply(*rule, value, result.settings_)) {
      warn(*reason);
      continue;
    }
    first = i + 1;
  }
  const std::size_t shown = std::min(warnings.size(), kMostLineWarnings);
  all_warnings.insert(all_warnings.end(), warnings.begin(), warnings.begin() + static_cast<std::ptrdiff_t>(shown));
  if (const std::size_t more = warnings.size() - shown; more > 0) {
    all_warnings.push_back("trundlepaths: " + quoted_path(file_name) + ": " + std::to_string(more) + " more " +
                           (more == 1 ? "line" : "lines") + " that cannot be read, not shown");
  }
  return result;
}

std::string SettingsText::with(const WindowSettings& settings, SettingNames names) const {
  if (lines_.empty()) names = kEverySetting;
  std::string text = lines_.empty() ? std::string(kNewFileHeader) : std::string();
  std::array<bool, kRules.size()> written{};
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    const LineLayout layout = lay_out(line, start_of(i, line));
    const SettingRule* rule = layout.has_equals ? find_rule(layout.name) : nullptr;
    const std::size_t r = rule == nullptr ? 0 : static_cast<std::size_t>(rule - kRules.data());
    if (rule == nullptr || (names & bit_of(r)) == 0) {
      text += line + "\n";
      continue;
    }
    written[r] = true;
    // A value written where there was none stays apart from its neighbours;
    // an empty one (no keys of the player's own) adds nothing, so writing it
    // again leaves the line as it was.
    const std::string value = value_text(*rule, settings);
    const bool after_equals =
        !value.empty() && layout.value_begin == layout.value_end && line[layout.value_begin - 1] == '=';
    const bool comment_follows = !value.empty() && layout.value_end < line.size() && line[layout.value_end] == '#';
    text += line.substr(0, layout.value_begin) + (after_equals ? " " : "") + value + (comment_follows ? " " : "") +
            line.substr(layout.value_end) + "\n";
  }
  for (std::size_t r = 0; r < kRules.size(); ++r) {
    // A new file names no keys of the player's own until the player does.
    const bool no_keys_given = kRules[r].action >= 0 && value_text(kRules[r], settings).empty();
    if (!written[r] && (names & bit_of(r)) != 0 && !no_keys_given)
      text += std::string(kRules[r].name) + " = " + value_text(kRules[r], settings) + "\n";
  }
  return text;
}

}  // namespace tp
