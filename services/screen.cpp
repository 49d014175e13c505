/*
 * Keeps the picture as one colour number per byte and renders text into it as it is printed.
 * Printing runs from print_number and print_text to put_character, which obeys control codes or
 * has write_cell draw the glyph, then moves the cursor, with new_line scrolling when needed. On
 * the text screen a grid of cells records characters and colours beside the pixels. Buffer sizes
 * follow from mode and width, so a mode change sets those two first. Changes to the picture raise
 * its version, which tells a display what to show again.
 */
#include "services/screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "services/colours.h"
#include "services/font.h"

namespace tp {
namespace {

// Multiplying a colour number by this repeats it in all eight bytes: 3 becomes 0x0303030303030303.
constexpr std::uint64_t kEveryByte = 0x0101010101010101u;

// For each row of a glyph, its eight pixels as bytes in memory order, 0xFF
// where the glyph has ink (its high bit is the leftmost pixel), so that a row
// of a character is written in one go.
constexpr std::array<std::uint64_t, 256> glyph_row_bytes() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned dx = 0; dx < 8; ++dx) {
      if (!(bits & (0x80u >> dx))) continue;
      // The leftmost pixel must land at the lowest address: the low byte on a little-endian
      // machine, the high byte otherwise. For bits 0x80 the entry is 0xFF on the former.
      const unsigned byte = std::endian::native == std::endian::little ? dx : 7 - dx;
      table[bits] |= std::uint64_t{0xFF} << (8 * byte);
    }
  }
  return table;
}
constexpr std::array<std::uint64_t, 256> kGlyphRowBytes = glyph_row_bytes();

}  // namespace

Screen::Screen() { reset_text_screen(80); }

int Screen::picture_width() const {
  return mode_ == ScreenMode::graphics ? kGraphicsWidth : width_ * kCellSize;
}

// Takes its size from the current mode and width: 640 x 200 bytes for 80 columns, 320 x 200 for 40
// columns or graphics.
void Screen::clear_pixels(std::uint8_t value) {
  pixels_.assign(static_cast<std::size_t>(picture_width()) * kGraphicsHeight, value);
  touch_everything();
}

PictureChanges Screen::changes_since(std::uint64_t version) const {
  return changes_.since(version, version_, picture_width());
}

void Screen::reset_text_screen(int columns) {
  mode_ = ScreenMode::text;
  width_ = columns;
  cells_.assign(static_cast<std::size_t>(columns) * kRows, Cell{' ', static_cast<std::uint8_t>(foreground_),
                                                                  static_cast<std::uint8_t>(text_background_)});
  clear_pixels(static_cast<std::uint8_t>(text_background_));
  row_ = 1;
  column_ = 1;
  update_palette();
}

void Screen::update_palette() {
  if (mode_ == ScreenMode::text) {
    std::copy(kAdapterColours.begin(), kAdapterColours.end(), shown_palette_.begin());
  } else {
    const auto numbers = graphics_colour_numbers(background_, palette_);
    for (int i = 0; i < 4; ++i) shown_palette_[static_cast<std::size_t>(i)] = kAdapterColours[static_cast<std::size_t>(numbers[static_cast<std::size_t>(i)])];
    for (std::size_t i = 4; i < shown_palette_.size(); ++i) shown_palette_[i] = Rgb{0, 0, 0};
  }
  touch_everything();
}

void Screen::set_text_width(int columns) {
  if (columns != 40 && columns != 80) return;
  // Leaving the graphics screen for 80 columns ends on the text screen; the
  // two-colour screen the adapter passes through shows nothing, so it is skipped.
  if (mode_ == ScreenMode::graphics) {
    if (columns == 80) reset_text_screen(80);
    return;
  }
  // Asking for the width already set keeps the text and the cursor.
  if (columns != width_) reset_text_screen(columns);
}

// Affects only characters and clears that follow; cells already written keep their colours. The
// low four bits count, so 17 acts as 1.
void Screen::set_colours(int foreground, int background, int border) {
  if (mode_ != ScreenMode::text) return;
  foreground_ = foreground & 15;
  text_background_ = background & 15;
  border_ = border & 15;
}

// Pixels hold colour numbers, not colours, so this recolours what is already drawn without writing
// a pixel.
void Screen::set_colours(int background, int palette) {
  if (mode_ != ScreenMode::graphics) return;
  background_ = background & 15;
  palette_ = palette & 1;
  update_palette();
}

void Screen::enter_graphics_mode() {
  mode_ = ScreenMode::graphics;
  // 40 cells of 8 pixels give the 320 of the graphics picture, so write_cell can place characters
  // the same way in both modes.
  width_ = 40;
  cells_.clear();
  clear_pixels(0);
  row_ = 1;
  column_ = 1;
  pen_ = Pen{};
  update_palette();
}

void Screen::enter_text_mode() {
  foreground_ = 7;
  text_background_ = 0;
  border_ = 0;
  reset_text_screen(80);
}

void Screen::clear_screen() {
  if (mode_ == ScreenMode::graphics) {
    clear_pixels(0);
    pen_ = Pen{};
  } else {
    for (auto& cell : cells_) cell = Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(text_background_)};
    clear_pixels(static_cast<std::uint8_t>(text_background_));
  }
  row_ = 1;
  column_ = 1;
}

// Positions outside the screen move to the nearest edge. Row 25 can be reached this way, while
// new_line never steps down to it.
void Screen::set_text_cursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, width_);
}

unsigned char Screen::text_at(int row, int column) const {
  if (mode_ != ScreenMode::text || row < 1 || row > kRows || column < 1 || column > width_) return ' ';
  return cells_[static_cast<std::size_t>((row - 1) * width_ + (column - 1))].code;
}

// Row and column must already lie on the screen, as nothing is checked here; the cursor functions
// keep them there. In graphics there are no cells to update, and text is always drawn in colour 3
// on 0.
void Screen::write_cell(int row, int column, unsigned char code) {
  const Glyph& glyph = glyph_for(code);
  std::uint8_t ink = 3;
  std::uint8_t paper = 0;
  if (mode_ == ScreenMode::text) {
    Cell& cell = cells_[static_cast<std::size_t>((row - 1) * width_ + (column - 1))];
    cell = Cell{code, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(text_background_)};
    ink = cell.foreground;
    paper = cell.background;
  }
  const int stride = picture_width();
  const int left = (column - 1) * kCellSize;
  const int top = (row - 1) * kCellSize;
  const std::uint64_t ink_row = kEveryByte * ink;
  const std::uint64_t paper_row = kEveryByte * paper;
  for (int dy = 0; dy < kCellSize; ++dy) {
    const std::uint64_t ink_bytes = kGlyphRowBytes[glyph[static_cast<std::size_t>(dy)]];
    // The mask picks ink where the glyph has a pixel and paper elsewhere, so all eight pixels of
    // the row are replaced at once.
    const std::uint64_t row_pixels = (ink_row & ink_bytes) | (paper_row & ~ink_bytes);
    std::memcpy(&pixels_[static_cast<std::size_t>((top + dy) * stride + left)], &row_pixels, sizeof row_pixels);
  }
  touch_cell(row, column);
}

void Screen::scroll_up() {
  // Rows 1-24 move up one row; row 25 stays where it is.
  const std::size_t stride = static_cast<std::size_t>(picture_width());
  const std::size_t row_bytes = stride * kCellSize;
  // Source and destination overlap, hence memmove. The 23 rows moved are 2 to 24, landing on 1 to
  // 23; row 24 is then blanked.
  std::memmove(pixels_.data(), pixels_.data() + row_bytes, row_bytes * 23);
  const std::uint8_t paper = mode_ == ScreenMode::text ? static_cast<std::uint8_t>(text_background_) : 0;
  std::fill_n(pixels_.data() + row_bytes * 23, row_bytes, paper);
  if (mode_ == ScreenMode::text) {
    const std::size_t w = static_cast<std::size_t>(width_);
    std::move(cells_.begin() + static_cast<std::ptrdiff_t>(w), cells_.begin() + static_cast<std::ptrdiff_t>(24 * w), cells_.begin());
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(23 * w), cells_.begin() + static_cast<std::ptrdiff_t>(24 * w),
              Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(text_background_)});
  }
  touch(PictureArea{0, 0, picture_width(), 24 * kCellSize});
}

void Screen::new_line() {
  column_ = 1;
  // A new line from row 25 also scrolls and puts the cursor on row 24, leaving the text on row 25
  // in place.
  if (row_ >= 24) {
    scroll_up();
    row_ = 24;
  } else {
    ++row_;
  }
}

void Screen::put_character(unsigned char code) {
  switch (code) {
    case 7:
      if (bell_) bell_();
      return;
    case 9:
      // Writes at least one blank, then stops at column 1, 9, 17 and so on. From the last column
      // the wrap to column 1 ends the loop.
      do {
        put_character(' ');
      } while ((column_ - 1) % 8 != 0);
      return;
    // Either code is a full new line, so the pair 13, 10 moves down two rows.
    case 10:
    case 13:
      new_line();
      return;
    case 12:
      clear_screen();
      return;
    case 28:
      // Moves right without drawing, wrapping to the next row; in the bottom right corner the
      // cursor stays put, and nothing scrolls.
      if (column_ < width_) {
        ++column_;
      } else if (row_ < kRows) {
        ++row_;
        column_ = 1;
      }
      return;
    case 29:
      if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        --row_;
        column_ = width_;
      }
      return;
    default:
      break;
  }
  write_cell(row_, column_, code);
  // The wrap happens as soon as the last column is filled, so a text that exactly fills the row
  // and asks for a new line leaves an empty row after it.
  if (column_ == width_) {
    new_line();
  } else {
    ++column_;
  }
}

void Screen::print_text(std::string_view text, bool new_line_after) {
  const int columns_left = width_ - column_ + 1;
  // Text that does not fit in the rest of the row starts on a fresh one: at column 75 of 80, six
  // characters stay and seven move down. Control codes count towards the length. From column 1 a
  // longer text simply wraps.
  if (static_cast<int>(text.size()) > columns_left && column_ != 1) new_line();
  for (char c : text) put_character(static_cast<unsigned char>(c));
  if (new_line_after) new_line();
}

void Screen::print_number(int number, bool new_line_after) {
  std::string text = number < 0 ? "-" : " ";
  // Widened before negating, because the lowest int has no positive counterpart. 5 prints as " 5 "
  // and -5 as "-5 ".
  const long long magnitude = number < 0 ? -static_cast<long long>(number) : number;
  text += std::to_string(magnitude);
  text += ' ';
  print_text(text, new_line_after);
}

// The view borrows the pixels and palette, so it must not outlive the screen or be kept across a
// mode change that resizes them.
PictureView Screen::picture() const {
  return PictureView{picture_width(), kGraphicsHeight, pixels_, shown_palette_, version_};
}

}  // namespace tp
