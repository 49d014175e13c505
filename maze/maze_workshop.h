#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "maze/maze_file.h"
#include "maze/maze_rules.h"
#include "maze/maze_search.h"
#include "services/picture.h"

namespace tp {

// The maze workshop: a maze file's text examined as its author needs it, all
// at once. Nothing here prints or touches a file; the command line and the
// page's editor show what it finds.

// A file with more faults than this is told its first ones; past them only
// how many more there are.
inline constexpr std::size_t kMostFaultsTold = 20;

// The shortest wall-free run that proves a maze: the ball's centre at its
// start and after every step, and the run in steps and turns.
struct MazeRoute {
  std::vector<std::pair<int, int>> centres;  // from the start, one more than the steps
  int steps = 0;
  int turns = 0;
};

struct MazeExamination {
  // The maze as far as it could be read: the operations of the lines that
  // read, each with its line.
  MazeFile file;
  // Every fault, by line, at most kMostFaultsTold; each with the point it is
  // about where it has one. A file with an operation's line that cannot be
  // read is told what is wrong with its lines alone: the rules and the proof
  // would be about another maze than the one meant.
  std::vector<MazeFault> faults;
  std::size_t faults_untold = 0;
  // The proof, whenever the maze as drawn can be finished, even when it
  // breaks a rule.
  std::optional<MazeSolution> way;
  std::optional<MazeRoute> route;
  bool ok() const { return faults.empty(); }
};

MazeExamination examine_maze(std::string_view text);

// The route a solution takes from the ball's start.
MazeRoute route_of(const MazeSolution& solution);

// The picture of an examined maze: 320 x 200 colour numbers, the screen the
// game draws (frontend/maze_picture.h draws the one a maze begins with) in
// its four colours 0-3, and over it, in colours of their own, the shortest
// route on the free pixels it crosses and a mark round every point a fault
// names. So a pixel below 4 is always the game's.
inline constexpr int kMazePictureWidth = Screen::kGraphicsWidth;
inline constexpr int kMazePictureHeight = Screen::kGraphicsHeight;
inline constexpr std::uint8_t kRouteColour = 4;
inline constexpr std::uint8_t kFaultMarkColour = 5;
inline constexpr std::size_t kMazePictureColours = 6;

struct MazePictureOptions {
  bool route = true;
  bool marks = true;
};

struct MazePicture {
  std::vector<std::uint8_t> pixels;  // row by row, kMazePictureWidth a row
  std::array<Rgb, kMazePictureColours> palette{};
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kMazePictureWidth + x)]; }
  PictureView view() const { return PictureView{kMazePictureWidth, kMazePictureHeight, pixels, palette, 0}; }
};

// `screen` is in graphics mode, its palette the game's.
MazePicture marked_picture(const Screen& screen, const MazeExamination& examination, MazePictureOptions options = {});

}  // namespace tp
