#pragma once

#include <string>
#include <vector>

#include "maze/maze_description.h"

namespace tp {

// The page's mazes of one's own: opened as files or carried in the page's
// address, each checked and proved before it is played. The files of one
// opening are taken together or not at all.
class PageMazes {
 public:
  // Starts a new opening of 1 to kMostOwnMazes files.
  void begin() {
    opening_.clear();
    opening_names_.clear();
  }
  // Takes one file of the opening that the maze workshop's worker has
  // checked, proved and named already (the same check, off the page's
  // thread): it is only read again. The line that refuses it, or empty.
  std::string add_proved(const std::string& file_name, const std::string& text, const std::string& name);
  // Puts the opening in place of the mazes played so far: false when it
  // holds no maze.
  bool take_opening();

  // What the game offers: the ten, or the mazes of one's own.
  const std::vector<MazeDescription>& for_game() const;
  bool own() const { return !mazes_.empty(); }
  // The names a recording gives the mazes of one's own; none for the ten.
  const std::vector<std::string>& names() const { return names_; }
  // Maze i (from 0) as its file would be written, or empty.
  std::string text_of(std::size_t i) const;
  // Their names in the menu's order, for the page to tell.
  std::string titles() const;

 private:
  std::vector<MazeDescription> opening_;
  // Each maze's name as it is added, so that no call of the page names
  // them all at once, however large they are.
  std::vector<std::string> opening_names_;
  std::vector<MazeDescription> mazes_;
  std::vector<std::string> names_;
};

}  // namespace tp
