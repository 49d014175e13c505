#include "play/play_panel.h"

#include <string>

#include "maze/maze_frame.h"
#include "play/text_lines.h"

namespace tp {
namespace {

// The panel, in the order it is printed. The legend's arrows are the
// characters 24 to 27 of the display's character set, not letters.
constexpr TextLine kPanel[] = {
    {1, 10, "*** TRUNDLEPATHS ***"},
    {3, 1, "OBJECT: Get to the light blue square !!"},
    {4, 1, "1 point subtracted every wall hit !!"},
    {6, 31, "SCORE"},
    {6, 1, "Q = QUIT"},
    {10, 29, "100-PERFECT"},
    {11, 29, "75&UP-GREAT"},
    {12, 29, "50-74-GOOD"},
    {13, 29, "25-49-POOR"},
    {14, 29, "0 -24-BAD!"},
    {10, 1, "\x18" " UP"},
    {11, 1, "\x19" " DOWN"},
    {12, 1, "\x1a" " RIGHT"},
    {13, 1, "\x1b" " LEFT"},
};

constexpr int kNameRow = 23;
constexpr int kNameColumn = 12;
constexpr int kModeRow = 16;
constexpr int kModeColumn = 1;
constexpr std::string_view kMultiLevelLabel = "MULTI-LEVEL";
// A single maze prints one blank more than the label is long.
constexpr std::string_view kSingleMazeLabel = "            ";

void blank_rows(Screen& screen, int first_row, int last_row, int column, int width) {
  const std::string blanks(static_cast<std::size_t>(width), ' ');
  for (int row = first_row; row <= last_row; ++row) write_line(screen, {row, column, blanks});
}

}  // namespace

std::string_view rating_table_text(int row) {
  for (const TextLine& line : kPanel) {
    if (line.row == row && line.column == rating_table::kTextColumn) return line.text;
  }
  return {};
}

void clear_play_rows(Screen& screen) {
  using namespace screen_areas;
  blank_rows(screen, kPlayFirstRow, kPlayLastRow, kPlayColumn, kPlayWidth);
}

void clear_maze_area(Screen& screen) {
  using namespace screen_areas;
  blank_rows(screen, kMazeFirstRow, kMazeLastRow, kMazeColumn, kMazeWidth);
}

bool maze_drawn_beside_maze_area(const Screen& screen) {
  using namespace screen_areas;
  using namespace maze_frame;
  constexpr int kCellSize = Screen::kCellSize;
  constexpr int kGoalColour = 1;
  constexpr int kWallColour = 2;
  const int left = (kBesideMazeColumn - 1) * kCellSize;
  const int right = (kBesideMazeColumn - 1 + kBesideMazeWidth) * kCellSize - 1;
  for (int y = (kMazeFirstRow - 1) * kCellSize; y < kMazeLastRow * kCellSize; ++y) {
    for (int x = left; x <= right; ++x) {
      const bool corridor_wall = ((y == kCorridorTop || y == kBottom) && x >= kCorridorEnd) ||
                                 (x == kCorridorEnd && y >= kCorridorTop && y <= kBottom);
      const int colour = screen.read_pixel(x, y);
      if (!corridor_wall && (colour == kGoalColour || colour == kWallColour)) return true;
    }
  }
  return false;
}

void clear_beside_maze_area(Screen& screen) {
  using namespace screen_areas;
  blank_rows(screen, kMazeFirstRow, kMazeLastRow, kBesideMazeColumn, kBesideMazeWidth);
  // The panel's lines that reach into those cells are written again, and
  // only they: the rest of the screen stays as it is.
  const int last_column = kBesideMazeColumn + kBesideMazeWidth - 1;
  for (const TextLine& line : kPanel) {
    const int end = line.column + static_cast<int>(line.text.size()) - 1;
    if (line.row >= kMazeFirstRow && line.row <= kMazeLastRow && line.column <= last_column && end >= kBesideMazeColumn) {
      write_line(screen, line);
    }
  }
}

void draw_play_panel(Screen& screen) { write_lines(screen, kPanel); }

void print_maze_header(Screen& screen, std::string_view maze_name, bool multi_level) {
  write_line(screen, {kNameRow, kNameColumn, maze_name});
  write_line(screen, {kModeRow, kModeColumn, multi_level ? kMultiLevelLabel : kSingleMazeLabel});
}

}  // namespace tp
