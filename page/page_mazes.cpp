#include "page/page_mazes.h"

#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "maze/maze_file.h"

namespace tp {
namespace {

constexpr std::size_t kMostMazes = 10;

}  // namespace

std::string PageMazes::add(const std::string& file_name, const std::string& text) {
  if (opening_.size() >= kMostMazes) return file_name + ": a game has 1 to 10 mazes";
  if (text.size() > kLongestMazeFile) return maze_error_line(file_name, MazeFileError{0, "larger than 256 KB: no maze is"});
  MazeCheck check = check_maze(text);
  if (const auto* error = std::get_if<MazeFileError>(&check)) return maze_error_line(file_name, *error);
  opening_.push_back(std::get<ProvedMaze>(std::move(check)).file.maze);
  return {};
}

bool PageMazes::take_opening() {
  if (opening_.empty()) return false;
  mazes_ = lettered_mazes(std::move(opening_));
  opening_.clear();
  names_.clear();
  for (const MazeDescription& maze : mazes_) names_.push_back(maze_hash(maze));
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
