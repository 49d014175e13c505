#include "page/page_mazes.h"

#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "maze/maze_file.h"

namespace tp {

std::string PageMazes::add_proved(const std::string& file_name, const std::string& text, const std::string& name) {
  if (opening_.size() >= kMostOwnMazes) {
    return file_name + ": a game has 1 to " + std::to_string(kMostOwnMazes) + " mazes";
  }
  auto read = read_maze_file(text);
  if (auto* error = std::get_if<MazeFileError>(&read)) return maze_error_line(file_name, *error);
  opening_.push_back(std::get<MazeFile>(std::move(read)).maze);
  opening_names_.push_back(name);
  return {};
}

bool PageMazes::take_opening() {
  if (opening_.empty()) return false;
  // A maze's name is its content's, whatever letter it is offered under.
  mazes_ = lettered_mazes(std::move(opening_));
  names_ = std::move(opening_names_);
  begin();
  return true;
}

const std::vector<MazeDescription>& PageMazes::for_game() const { return mazes_.empty() ? maze_catalogue() : mazes_; }

std::string PageMazes::text_of(std::size_t i) const { return i < mazes_.size() ? write_maze_file(mazes_[i]) : std::string(); }

std::string PageMazes::titles() const {
  std::string titles;
  for (const MazeDescription& maze : mazes_) {
    std::string name = maze.name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    titles += (titles.empty() ? "" : ", ") + name;
  }
  return titles;
}

}  // namespace tp
