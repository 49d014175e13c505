#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "services/change_log.h"
#include "services/path_language.h"
#include "services/picture.h"

namespace tp {

enum class ScreenMode { text, graphics };

struct Pen {
  std::int16_t x = 160;
  std::int16_t y = 100;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// The one display with its two faces: the text screen (80 or 40 columns) and
// the 320 x 200 four-colour graphics screen with its 40 x 25 text layer drawn
// into the same pixels.
class Screen : public PictureSource {
 public:
  static constexpr int kGraphicsWidth = 320;
  static constexpr int kGraphicsHeight = 200;
  static constexpr int kRows = 25;
  static constexpr int kCellSize = 8;
  static constexpr int kDefaultColour = 3;

  Screen();

  // Control code 7 sounds the bell; the machine connects it to the speaker.
  void set_bell(std::function<void()> bell) { bell_ = std::move(bell); }

  // Modes and colours.
  void set_text_width(int columns);
  void set_colours(int foreground, int background, int border);  // text screen
  void set_colours(int background, int palette);                 // graphics screen
  void enter_graphics_mode();
  void enter_text_mode();
  void clear_screen();

  // Text.
  void set_text_cursor(int row, int column);
  void print_text(std::string_view text, bool new_line);
  void print_number(int number, bool new_line);

  // Drawing on the graphics screen.
  void plot_point(int x, int y, int colour = kDefaultColour);
  void draw_line(int x1, int y1, int x2, int y2, int colour);
  void draw_box(int x1, int y1, int x2, int y2, int colour);
  void fill_box(int x1, int y1, int x2, int y2, int colour);
  void draw_circle(int centre_x, int centre_y, int radius, int colour);
  // Draws a path string; a string outside the drawing language draws nothing
  // and says what is wrong with it.
  PathResult draw_path(std::string_view path);
  void draw_path(const std::vector<PathCommand>& commands);
  int read_pixel(int x, int y) const;

  // What the game cannot ask for but the machine and its tests need.
  ScreenMode mode() const { return mode_; }
  int text_width() const { return width_; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  Pen pen() const { return pen_; }
  int drawing_colour() const { return drawing_colour_; }
  int background() const { return background_; }
  int palette() const { return palette_; }
  int border() const { return border_; }
  // The character stored in a cell of the text screen (a blank in graphics).
  unsigned char text_at(int row, int column) const;
  PictureView picture() const override;
  PictureChanges changes_since(std::uint64_t version) const override;

 private:
  void reset_text_screen(int columns);
  void clear_pixels(std::uint8_t value);
  void set_pixel(int x, int y, int colour);
  void line_between(int x1, int y1, int x2, int y2, int colour);
  void put_character(unsigned char code);
  void write_cell(int row, int column, unsigned char code);
  void new_line();
  void scroll_up();
  void update_palette();
  // Every change of the picture makes a new version. A change inside an area
  // is kept for the display, which then needs to show only that area again.
  void touch(const PictureArea& area) {
    ++version_;
    if (!area.empty()) changes_.record(area, version_);
  }
  void touch_cell(int row, int column) { changes_.record_cell(column - 1, row - 1, ++version_); }
  void touch_everything() { changes_.record_everything(++version_); }
  int picture_width() const;

  ScreenMode mode_ = ScreenMode::text;
  int width_ = 80;
  int row_ = 1;
  int column_ = 1;
  Pen pen_{};
  int drawing_colour_ = kDefaultColour;
  int foreground_ = 7;
  int text_background_ = 0;
  int border_ = 0;
  int background_ = 0;
  int palette_ = 1;

  std::vector<std::uint8_t> pixels_;
  // Text screen cells: character and the text colours that were current.
  struct Cell {
    unsigned char code = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
  };
  std::vector<Cell> cells_;
  std::array<Rgb, 16> shown_palette_{};
  std::uint64_t version_ = 1;
  ChangeLog changes_;
  // The change log keeps the cells of the widest picture, the 80-column text
  // screen rendered 640 pixels wide, and every row of both faces.
  static_assert(ChangeLog::kCellSize == kCellSize);
  static_assert(ChangeLog::kColumns * ChangeLog::kCellSize == 2 * kGraphicsWidth);
  static_assert(ChangeLog::kRows == kRows && kRows * kCellSize == kGraphicsHeight);
  std::function<void()> bell_;
};

}  // namespace tp
