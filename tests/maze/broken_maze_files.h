#pragma once

#include <ostream>
#include <string>
#include <vector>

// A small maze file that keeps every rule, and broken files made from it, one
// for every check a maze file must pass, each with every line it is refused
// with when it is named "my.maze", in the order of the file's lines.

namespace tp::testing {

inline constexpr char kFirstSteps[] =
    "trundlepaths maze 1\n"
    "name FIRST STEPS\n"
    "fill_box 120 60 125 65 1\n"
    "plot_point 90 155\n"
    "draw_path c2 u120 r125 d125 l175 u5 r50\n"
    "draw_line 110 140 215 140 2\n"
    "draw_box 170 80 180 95 2\n"
    "draw_circle 150 110 10 2\n";

// A maze that keeps every rule and draws left of the frame, under the
// panel's key legend (x 40-89), where only the corridor of the ten lies.
inline constexpr char kOnTheEdge[] =
    "trundlepaths maze 1\n"
    "name ON THE EDGE\n"
    "fill_box 200 40 205 45 1\n"
    "plot_point 90 155\n"
    "draw_path c2 u120 r125 d125 l175 u5 r50\n"
    "draw_box 40 35 85 150 2\n"
    "draw_line 45 100 85 60 2\n";

// The text with line `number` (from 1) put in place of the one there, or
// added at the end when the number is one past the last.
inline std::string with_line(std::string text, int number, const std::string& line) {
  std::size_t at = 0;
  for (int n = 1; n < number; ++n) at = text.find('\n', at) + 1;
  // Behind the final newline `at` equals the size, which is the place one past the last line. An
  // empty text with number 1 comes here too and gives the new line alone.
  if (at >= text.size()) return text + line + "\n";
  const std::size_t end = text.find('\n', at);
  return text.replace(at, end - at, line);
}

inline std::string added(const std::string& text, const std::string& lines) { return text + lines; }

struct BrokenFile {
  BrokenFile(const char* check, std::string text, std::string line, std::vector<std::string> more = {})
      : check(check), text(std::move(text)), line(std::move(line)), more(std::move(more)) {}
  const char* check;
  std::string text;
  std::string line;               // the check's first line for the file "my.maze"
  std::vector<std::string> more;  // and the lines after it, one a fault
  std::vector<std::string> all() const {
    std::vector<std::string> lines{line};
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  }
};

inline std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in BrokenFile's namespace.
// Printing the name alone keeps reports short, as one of the texts is over 300 KB.
inline void PrintTo(const BrokenFile& broken, std::ostream* os) { *os << broken.check; }

// One broken file for every check, each refused with its line.
inline const std::vector<BrokenFile> kBrokenFiles = {
    // The format.
    {"empty file", "", "my.maze line 1: empty: a maze file begins \"trundlepaths maze 1\""},
    {"another first line", with_line(kFirstSteps, 1, "trundlepaths replay 1"),
     "my.maze line 1: not a maze file: the first line must be \"trundlepaths maze 1\""},
    {"a first word run on", with_line(kFirstSteps, 1, "trundlepaths mazes 1"),
     "my.maze line 1: not a maze file: the first line must be \"trundlepaths maze 1\""},
    {"unknown version", with_line(kFirstSteps, 1, "trundlepaths maze 2"),
     "my.maze line 1: maze file version '2' is not known: this program reads version 1"},
    {"a version word with a terminal's controls", with_line(kFirstSteps, 1, "trundlepaths maze 1\x1b[31mRED\xe2\x80\xae"),
     "my.maze line 1: maze file version '1\\x1b[31mRED\\u202e' is not known: this program reads version 1"},
    {"a version of 300 digits", with_line(kFirstSteps, 1, "trundlepaths maze " + std::string(300, '7')),
     "my.maze line 1: maze file version '" + std::string(80, '7') + "'... is not known: this program reads version 1"},
    {"lines ended by CR alone", "trundlepaths maze 1\rname OLD MAC\rfill_box 120 60 125 65 1\r",
     "my.maze line 1: this line ends in a CR alone, as old Macintosh files end lines: a maze file's lines end in LF or "
     "CR LF"},
    {"one line ended by CR alone", with_line(kFirstSteps, 6, "draw_line 110 140 215 140 2\rdraw_box 1 1 1 1 2"),
     "my.maze line 6: this line ends in a CR alone, as old Macintosh files end lines: a maze file's lines end in LF or "
     "CR LF"},
    {"no name", "trundlepaths maze 1\n# nothing else\n",
     "my.maze line 2: no name: the line after the first must be: name THE NAME"},
    {"name not second", with_line(kFirstSteps, 2, "fill_box 120 60 125 65 1"),
     "my.maze line 2: the maze's name must come next, as: name THE NAME",
     {"my.maze line 3: the second operation must be plot_point 90 155, where the maze frame is drawn from",
      "my.maze line 3: colour 1 is the goal square's alone: walls are colour 2"}},
    {"empty name", with_line(kFirstSteps, 2, "name   # none"),
     "my.maze line 2: the name is empty: a name has 1 to 18 characters"},
    {"long name", with_line(kFirstSteps, 2, "name NINETEEN CHARACTERS"),
     "my.maze line 2: the name has 19 characters: a name has 1 to 18"},
    {"long name of letters the font lacks", with_line(kFirstSteps, 2, "name " + repeated("\xc3\x89", 19)),
     "my.maze line 2: the name has 19 characters: a name has 1 to 18",
     {"my.maze line 2: '\xc3\x89' (U+00C9) is not in the game's font"}},
    {"name cut by a comment", with_line(kFirstSteps, 2, "name DOOR #2"),
     "my.maze line 2: the name stops at '#', which starts a comment, so it reads 'DOOR': a name cannot hold '#'"},
    {"name with a comment run on", with_line(kFirstSteps, 2, "name DOOR#2"),
     "my.maze line 2: the name stops at '#', which starts a comment, so it reads 'DOOR': a name cannot hold '#'"},
    {"name the font cannot show", with_line(kFirstSteps, 2, "name CAF\xc3\x89"),
     "my.maze line 2: '\xc3\x89' (U+00C9) is not in the game's font"},
    {"ten letters the font lacks", with_line(kFirstSteps, 2, "name " + repeated("\xc3\x89", 10)),
     "my.maze line 2: '\xc3\x89' (U+00C9) is not in the game's font"},
    {"name with controls", with_line(kFirstSteps, 2, "name A\x1b[2JB\xe2\x80\x8f\xf0\x9f\x90\xa2"),
     "my.maze line 2: '\\x1b' (U+001B) is not in the game's font",
     {"my.maze line 2: '\\u200f' (U+200F) is not in the game's font",
      "my.maze line 2: '\xf0\x9f\x90\xa2' (U+1F422) is not in the game's font"}},
    // In place of the plot_point the frame is drawn from.
    {"name twice", with_line(kFirstSteps, 4, "name SECOND"), "my.maze line 4: the name is given twice",
     {"my.maze line 5: the second operation must be plot_point 90 155, where the maze frame is drawn from",
      "my.maze line 5: a draw_path must follow a plot_point or another draw_path",
      "my.maze line 8: when the last operation has run, the maze frame or the entry corridor has a gap at (90,35)"}},
    {"not UTF-8", with_line(kFirstSteps, 6, "draw_line 110 140 215 140 2 # \xff"), "my.maze line 6: not UTF-8 text"},
    {"unknown operation", with_line(kFirstSteps, 7, "draw_arc 170 80 180"),
     "my.maze line 7: unknown operation 'draw_arc': the operations are fill_box, draw_box, draw_line, plot_point, "
     "draw_circle and draw_path"},
    {"unknown operation with controls", with_line(kFirstSteps, 7, "\x1b]0;owned\x07 170 80 180"),
     "my.maze line 7: unknown operation '\\x1b]0;owned\\x07': the operations are fill_box, draw_box, draw_line, "
     "plot_point, draw_circle and draw_path"},
    {"every unreadable line", added(kFirstSteps, "draw_arc 1 2\ndraw_box 1 2 3\nfill_box 1 1 1 x 2\nname AGAIN\n"),
     "my.maze line 9: unknown operation 'draw_arc': the operations are fill_box, draw_box, draw_line, plot_point, "
     "draw_circle and draw_path",
     {"my.maze line 10: draw_box takes X1 Y1 X2 Y2 COLOUR: 3 numbers given", "my.maze line 11: 'x' is not a whole number",
      "my.maze line 12: the name is given twice"}},
    {"too few numbers", with_line(kFirstSteps, 7, "draw_box 170 80 180 95"),
     "my.maze line 7: draw_box takes X1 Y1 X2 Y2 COLOUR: 4 numbers given"},
    {"too many numbers", with_line(kFirstSteps, 8, "draw_circle 150 110 10 2 2"),
     "my.maze line 8: draw_circle takes X Y RADIUS COLOUR: 5 numbers given"},
    {"not a whole number", with_line(kFirstSteps, 6, "draw_line 110 140 215.5 140 2"),
     "my.maze line 6: '215.5' is not a whole number"},
    {"off the screen", with_line(kFirstSteps, 6, "draw_line 110 140 320 140 2"),
     "my.maze line 6: (320,140) is not on the screen (x 0-319, y 0-199)"},
    {"negative", with_line(kFirstSteps, 6, "draw_line 110 -5 215 140 2"),
     "my.maze line 6: (110,-5) is not on the screen (x 0-319, y 0-199)"},
    {"colour past 3", with_line(kFirstSteps, 7, "draw_box 170 80 180 95 4"),
     "my.maze line 7: colour 4: the colours are 0 to 3"},
    {"radius past the screen", with_line(kFirstSteps, 8, "draw_circle 150 110 400 2"),
     "my.maze line 8: radius 400: a radius is 0 to 320"},
    {"path outside the language", with_line(kFirstSteps, 5, "draw_path c2 u120 x5"),
     "my.maze line 5: path string 'c2 u120 x5': unknown command 'x' at character 9"},
    {"path string with controls", with_line(kFirstSteps, 5, "draw_path c2 u120\x1b[1m"),
     "my.maze line 5: path string 'c2 u120\\x1b[1m': unknown command '\\x1b' at character 8"},
    {"path command without its number", with_line(kFirstSteps, 5, "draw_path c2 u"),
     "my.maze line 5: path string 'c2 u': command 'u' without its number at character 4"},
    {"path missing", with_line(kFirstSteps, 5, "draw_path   # later"), "my.maze line 5: draw_path without a path string"},
    {"too large", std::string(kFirstSteps) + std::string(300 * 1024, '#'), "my.maze: larger than 256 KB: no maze is"},
    // Rule 1: the goal square first, 6 x 6 in colour 1, and colour 1 nowhere else.
    {"no operations", "trundlepaths maze 1\nname NOTHING\n",
     "my.maze line 2: no operations: a maze begins with its goal square"},
    {"goal not first", with_line(kFirstSteps, 3, "fill_box 120 60 125 65 2"),
     "my.maze line 3: the first operation must be the goal square: fill_box X1 Y1 X2 Y2 1"},
    {"goal not 6 x 6", with_line(kFirstSteps, 3, "fill_box 120 60 130 65 1"),
     "my.maze line 3: the goal square is 6 x 6 pixels: its corners lie 5 apart across and down"},
    {"colour 1 for a wall", with_line(kFirstSteps, 7, "draw_box 170 80 180 95 1"),
     "my.maze line 7: colour 1 is the goal square's alone: walls are colour 2"},
    // Rule 2.
    // The frame drawn from there leaves its place, and the ball finds no way.
    {"second not the frame point", with_line(kFirstSteps, 4, "plot_point 95 155"),
     "my.maze line 3: the goal cannot be reached: the ball gets no nearer than (93,65), 27 pixels from the goal",
     {"my.maze line 4: the second operation must be plot_point 90 155, where the maze frame is drawn from",
      "my.maze line 5: the path goes outside the maze's area, x 40-215, y 35-160, to (220,35)",
      "my.maze line 5: the entry corridor must stay open, but (45,156) is drawn on",
      "my.maze line 8: when the last operation has run, the maze frame or the entry corridor has a gap at (90,35)"}},
    {"goal alone", "trundlepaths maze 1\nname GOAL\nfill_box 120 60 125 65 1\n",
     "my.maze line 3: the plot_point at (90,155) must come second",
     {"my.maze line 3: when the last operation has run, the maze frame or the entry corridor has a gap at (90,35)"}},
    // Rule 3: walls in colour 2.
    {"wall in colour 3", with_line(kFirstSteps, 6, "draw_line 110 140 215 140 3"),
     "my.maze line 6: a wall in colour 3: walls are colour 2",
     {"my.maze line 6: a pixel of colour 3 is left at (110,140)",
      "my.maze line 8: when the last operation has run, the maze frame or the entry corridor has a gap at (215,140)"}},
    {"path sets another colour", with_line(kFirstSteps, 5, "draw_path c3 u120 r125 d125 l175 u5 r50"),
     "my.maze line 5: the path sets colour 3: walls are colour 2",
     {"my.maze line 5: a pixel of colour 3 is left at (90,35)",
      "my.maze line 8: when the last operation has run, the maze frame or the entry corridor has a gap at (90,35)"}},
    {"move in the default colour", with_line(kFirstSteps, 5, "draw_path u120 r125 d125 l175 u5 r50"),
     "my.maze line 5: a move drawn in colour 3: give c2 before the first move after a plot_point",
     {"my.maze line 5: a pixel of colour 3 is left at (90,35)",
      "my.maze line 8: when the last operation has run, the maze frame or the entry corridor has a gap at (90,35)"}},
    // Rule 4: points in the default colour, drawn over at once.
    {"point in a colour", added(kFirstSteps, "plot_point 100 100 2\ndraw_path c2 r5\n"),
     "my.maze line 9: a plot_point keeps the default colour; colour 2 is not allowed"},
    {"point without a path", added(kFirstSteps, "plot_point 100 100\ndraw_box 170 80 180 95 2\n"),
     "my.maze line 9: a pixel of colour 3 is left at (100,100)",
     {"my.maze line 10: a plot_point must be followed by a draw_path that starts at it: the plot_point on line 9 is "
      "not drawn over"}},
    {"point never drawn over", added(kFirstSteps, "plot_point 100 100\ndraw_path c2\n"),
     "my.maze line 9: the plot_point is not drawn over: no move follows it",
     {"my.maze line 9: a pixel of colour 3 is left at (100,100)"}},
    // Rule 5.
    {"path after a line", added(kFirstSteps, "draw_path c2 r5\n"),
     "my.maze line 9: a draw_path must follow a plot_point or another draw_path"},
    // Rule 6: the 5-pixel grid.
    {"corner off the grid", with_line(kFirstSteps, 6, "draw_line 111 140 215 140 2"),
     "my.maze line 6: (111,140) is off the 5-pixel grid"},
    {"move off the grid", added(kFirstSteps, "plot_point 100 100\ndraw_path c2 r7\n"),
     "my.maze line 10: a move of 7 is off the 5-pixel grid"},
    {"radius off the grid", with_line(kFirstSteps, 8, "draw_circle 150 110 7 2"),
     "my.maze line 8: radius 7 is off the 5-pixel grid"},
    // The frame and the corridor when the last operation has run, and the area.
    {"frame with a gap", with_line(kFirstSteps, 5, "draw_path c2 u120 r125 d125 l175 u5 r45"),
     "my.maze line 8: when the last operation has run, the maze frame or the entry corridor has a gap at (86,155)"},
    {"corridor blocked", added(kFirstSteps, "plot_point 60 155\ndraw_path c2 d5\n"),
     "my.maze line 3: the goal cannot be reached: the ball gets no nearer than (58,157), 154 pixels from the goal",
     {"my.maze line 10: the entry corridor must stay open, but (60,156) is drawn on"}},
    {"line outside the area", with_line(kFirstSteps, 6, "draw_line 110 140 220 140 2"),
     "my.maze line 6: (220,140) lies outside the maze's area, x 40-215, y 35-160"},
    {"path outside the area", added(kFirstSteps, "plot_point 100 100\ndraw_path c2 u70\n"),
     "my.maze line 10: the path goes outside the maze's area, x 40-215, y 35-160, to (100,30)"},
    {"circle outside the area", with_line(kFirstSteps, 8, "draw_circle 210 110 10 2"),
     "my.maze line 8: the circle reaches outside the maze's area, x 40-215, y 35-160, at (216,103)"},
    // Proved: the goal reachable from the ball's start.
    {"goal walled in", added(kFirstSteps, "draw_box 115 55 130 70 2\n"),
     "my.maze line 3: the goal cannot be reached: the ball gets no nearer than (113,65), 7 pixels from the goal"},
    {"goal covered", added(kFirstSteps, "fill_box 120 60 125 65 2\n"),
     "my.maze line 3: the walls cover the whole goal square: no pixel of colour 1 is left"},
    // Every rule broken is told, each on its line.
    {"a rule broken on many lines",
     added(kFirstSteps, "draw_line 111 140 215 140 2\ndraw_box 170 80 180 95 3\nplot_point 100 100 2\ndraw_path c2 r7\n"),
     "my.maze line 9: (111,140) is off the 5-pixel grid",
     {"my.maze line 10: a wall in colour 3: walls are colour 2", "my.maze line 10: a pixel of colour 3 is left at (170,80)",
      "my.maze line 11: a plot_point keeps the default colour; colour 2 is not allowed",
      "my.maze line 12: a move of 7 is off the 5-pixel grid"}},
    // Past twenty faults, only how many more.
    {"more faults than are told", added(kFirstSteps, repeated("draw_line 111 140 215 140 2\n", 25)),
     "my.maze line 9: (111,140) is off the 5-pixel grid",
     {"my.maze line 10: (111,140) is off the 5-pixel grid", "my.maze line 11: (111,140) is off the 5-pixel grid",
      "my.maze line 12: (111,140) is off the 5-pixel grid", "my.maze line 13: (111,140) is off the 5-pixel grid",
      "my.maze line 14: (111,140) is off the 5-pixel grid", "my.maze line 15: (111,140) is off the 5-pixel grid",
      "my.maze line 16: (111,140) is off the 5-pixel grid", "my.maze line 17: (111,140) is off the 5-pixel grid",
      "my.maze line 18: (111,140) is off the 5-pixel grid", "my.maze line 19: (111,140) is off the 5-pixel grid",
      "my.maze line 20: (111,140) is off the 5-pixel grid", "my.maze line 21: (111,140) is off the 5-pixel grid",
      "my.maze line 22: (111,140) is off the 5-pixel grid", "my.maze line 23: (111,140) is off the 5-pixel grid",
      "my.maze line 24: (111,140) is off the 5-pixel grid", "my.maze line 25: (111,140) is off the 5-pixel grid",
      "my.maze line 26: (111,140) is off the 5-pixel grid", "my.maze line 27: (111,140) is off the 5-pixel grid",
      "my.maze line 28: (111,140) is off the 5-pixel grid", "my.maze: 5 more faults past these 20"}},
};


}  // namespace tp::testing
