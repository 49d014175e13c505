#include "platform/ways/pad_rule.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tp {
namespace {

// The keys of the four directions, in the order of PadRule's directions.
constexpr std::array<unsigned char, 4> kDirectionScans = {scan::kUp, scan::kDown, scan::kLeft, scan::kRight};

bool is_menu(ReadMode::Kind kind) {
  return kind == ReadMode::Kind::level_letter || kind == ReadMode::Kind::maze_letter;
}

// A letter as a keyboard types it without Shift; the menus and the
// questions take both cases.
KeyString typed_letter(char upper_case) { return KeyString(1, static_cast<char>(upper_case - 'A' + 'a')); }

}  // namespace

void PadRule::reading(const ReadMode& mode) {
  mode_ = mode;
  chosen_ = 0;
  // Back held since before play does not count towards leaving it.
  back_since_.reset();
}

std::optional<ReadMode::Choice> PadRule::choice() const {
  if (!is_menu(mode_.kind) || mode_.choices.empty()) return std::nullopt;
  return mode_.choices.at(chosen_);
}

std::string PadRule::choice_words() const {
  const std::optional<ReadMode::Choice> chosen = choice();
  if (!chosen) return {};
  const char* menu = mode_.kind == ReadMode::Kind::level_letter ? "level" : "maze";
  return std::string(menu) + " " + chosen->letter + " " + chosen->label;
}

PadRule::Direction PadRule::direction() const { return pad_held_.empty() ? stick_ : pad_held_.front(); }

PadDoes PadRule::follow_direction() {
  const Direction now = direction();
  if (now == shown_) return {};
  shown_ = now;
  if (now == none) return {};
  if (in_play()) return PadDoes{{extended_key(kDirectionScans.at(static_cast<std::size_t>(now)))}, false};
  if (is_menu(mode_.kind) && !mode_.choices.empty()) {
    if (now == up && chosen_ > 0) --chosen_;
    if (now == down && chosen_ + 1 < mode_.choices.size()) ++chosen_;
  }
  return {};
}

PadDoes PadRule::button(PadButton button, bool pressed, TimePoint real) {
  const auto direction_of = [](PadButton b) {
    switch (b) {
      case PadButton::up: return up;
      case PadButton::down: return down;
      case PadButton::left: return left;
      case PadButton::right: return right;
      default: return none;
    }
  };
  if (const Direction d = direction_of(button); d != none) {
    std::erase(pad_held_, d);
    if (pressed) pad_held_.insert(pad_held_.begin(), d);
    return follow_direction();
  }
  if (!pressed) {
    if (button == PadButton::back) back_since_.reset();
    return {};
  }
  switch (button) {
    case PadButton::a:
      if (mode_.kind == ReadMode::Kind::yes_no) return PadDoes{{"y"}, false};
      if (const std::optional<ReadMode::Choice> chosen = choice()) return PadDoes{{typed_letter(chosen->letter)}, false};
      return PadDoes{{" "}, false};
    case PadButton::b: return PadDoes{{"n"}, false};
    case PadButton::back:
      if (in_play()) back_since_ = real;
      return {};
    case PadButton::start: return PadDoes{{}, true};
    default: return {};
  }
}

PadDoes PadRule::stick(double x, double y, TimePoint) {
  Direction d = none;
  if (std::max(std::abs(x), std::abs(y)) > kDeadZone) {
    d = std::abs(x) > std::abs(y) ? (x < 0 ? left : right) : (y < 0 ? up : down);
  }
  stick_ = d;
  return follow_direction();
}

PadDoes PadRule::tick(TimePoint real) {
  if (!back_since_ || !in_play() || real < *back_since_ + kBackHeldFor) return {};
  back_since_.reset();
  return PadDoes{{"q"}, false};
}

TimePoint PadRule::next_due() const { return back_since_ && in_play() ? *back_since_ + kBackHeldFor : kNever; }

void PadRule::let_go() {
  pad_held_.clear();
  stick_ = none;
  shown_ = none;
  back_since_.reset();
}

}  // namespace tp
