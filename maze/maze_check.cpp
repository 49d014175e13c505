/*
 * Takes a maze's text through reading, rule checking, drawing and searching, and stops at the
 * first stage that fails, so each stage can rely on the ones before. The outcome, proof or error,
 * is then put into one line of text for the user.
 */
#include "maze/maze_check.h"

#include "maze/maze_rules.h"
#include "maze/show_maze.h"
#include "services/screen.h"

namespace tp {

MazeCheck check_maze(std::string_view text) {
  auto read = read_maze_file(text);
  if (auto* error = std::get_if<MazeFileError>(&read)) return *error;
  MazeFile file = std::get<MazeFile>(std::move(read));
  if (auto broken = check_maze_rules(file)) return *broken;
  // The search is given nothing but this screen, so the maze must be drawn before search_maze
  // runs.
  Screen screen;
  screen.enter_graphics_mode();
  show_maze(screen, file.maze);
  MazeReach reach = search_maze(screen);
  // A negative distance means there was no goal pixel to measure to, so this case comes before the
  // message that prints the distance.
  if (!reach.way && reach.nearest_distance < 0) {
    return MazeFileError{file.lines.front(), "the walls cover the whole goal square: no pixel of colour 1 is left"};
  }
  if (!reach.way) {
    // The goal square is where the maze's trouble shows; its line is named.
    return MazeFileError{file.lines.front(), "the goal cannot be reached: the ball gets no nearer than (" +
                                                 std::to_string(reach.nearest_x) + "," + std::to_string(reach.nearest_y) +
                                                 "), " + std::to_string(reach.nearest_distance) +
                                                 " pixels from the goal"};
  }
  return ProvedMaze{std::move(file), std::move(*reach.way)};
}

// Overwrites the 'A' and 1 that every maze read from a file starts with; the third maze gets
// number 3 and letter 'C'.
std::vector<MazeDescription> lettered_mazes(std::vector<MazeDescription> mazes) {
  for (std::size_t i = 0; i < mazes.size(); ++i) {
    mazes[i].number = static_cast<int>(i) + 1;
    mazes[i].letter = static_cast<char>('A' + i);
  }
  return mazes;
}

std::string maze_error_line(std::string_view file_name, const MazeFileError& error) {
  std::string line(file_name);
  if (error.line > 0) line += " line " + std::to_string(error.line);
  return line + ": " + error.what;
}

std::string maze_check_line(std::string_view file_name, const MazeCheck& check) {
  if (const auto* error = std::get_if<MazeFileError>(&check)) return maze_error_line(file_name, *error);
  const ProvedMaze& proved = std::get<ProvedMaze>(check);
  // A copy, because the padding blanks are cut off it and the check is const.
  std::string name = proved.file.maze.name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const int turns = proved.way.turns();
  return std::string(file_name) + ": \"" + name + "\" keeps every rule and can be finished: the shortest wall-free run is " +
         std::to_string(proved.way.moves.size()) + " steps with " + std::to_string(turns) +
         (turns == 1 ? " turn" : " turns");
}

}  // namespace tp
