#include "maze/maze_check.h"

#include "maze/maze_workshop.h"

namespace tp {

MazeCheck check_maze(std::string_view text) {
  MazeExamination examination = examine_maze(text);
  if (!examination.ok()) return examination.faults.front().error;
  return ProvedMaze{std::move(examination.file), std::move(*examination.way)};
}

std::variant<ProvedMaze, std::string> check_own_maze(std::string_view file_name, std::string_view text) {
  MazeCheck check = check_maze(text);
  if (const auto* error = std::get_if<MazeFileError>(&check)) return maze_error_line(file_name, *error);
  return std::get<ProvedMaze>(std::move(check));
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
  return line_error_words(file_name, error);
}

std::vector<std::string> maze_fault_lines(std::string_view file_name, const MazeExamination& examination) {
  std::vector<std::string> lines;
  for (const MazeFault& fault : examination.faults) lines.push_back(maze_error_line(file_name, fault.error));
  if (examination.faults_untold > 0) {
    lines.push_back(std::string(file_name) + ": " + std::to_string(examination.faults_untold) +
                    (examination.faults_untold == 1 ? " more fault" : " more faults") + " past these " +
                    std::to_string(examination.faults.size()));
  }
  return lines;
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
