#pragma once

#include <string_view>

#include "services/screen.h"

namespace tp {

// The areas of the play screen that the game blanks, in text cells.
namespace screen_areas {
// Rows 2-23 from column 1: 39 blanks, so column 40 keeps what it shows.
constexpr int kPlayFirstRow = 2;
constexpr int kPlayLastRow = 23;
constexpr int kPlayColumn = 1;
constexpr int kPlayWidth = 39;
// The maze area, rows 5-21, columns 12-28 (x 88-223, y 32-167).
constexpr int kMazeFirstRow = 5;
constexpr int kMazeLastRow = 21;
constexpr int kMazeColumn = 12;
constexpr int kMazeWidth = 17;
// Left of it, under the panel, columns 6-11 (x 40-87) of the same rows: only
// the entry corridor of the ten lies there, but a maze of one's own may draw
// anywhere from x 40.
constexpr int kBesideMazeColumn = 6;
constexpr int kBesideMazeWidth = 6;
}  // namespace screen_areas

// Where the rating table of the panel stands: the best band on the top row.
namespace rating_table {
constexpr int kTopRow = 10;     // "100-PERFECT"
constexpr int kBottomRow = 14;  // "0 -24-BAD!"
constexpr int kTextColumn = 29;
constexpr int kPointerColumn = 28;
}  // namespace rating_table

// The rating table's text on one of its rows, kTopRow to kBottomRow.
std::string_view rating_table_text(int row);

// Blanks rows 2 to 23, columns 1 to 39; row 1, rows 24-25 and column 40 stay.
void clear_play_rows(Screen& screen);
// Blanks the maze area; the panel and the corridor left of x 88 stay.
void clear_maze_area(Screen& screen);
// Whether the maze on the screen drew left of the maze area anything but the
// entry corridor's walls, which every maze draws alike.
bool maze_drawn_beside_maze_area(const Screen& screen);
// Blanks the cells left of the maze area and puts the panel's lines that
// reach into them back.
void clear_beside_maze_area(Screen& screen);
// The title, the object of the game, the score heading, the quit key, the
// rating table and the key legend. The score itself is the play loop's.
void draw_play_panel(Screen& screen);
// The maze's name under the maze, and the mode label at the left.
void print_maze_header(Screen& screen, std::string_view maze_name, bool multi_level);

}  // namespace tp
