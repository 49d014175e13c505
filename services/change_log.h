#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "services/picture.h"

namespace tp {

// Which parts of a picture changed after a version, so that a display need
// show only those again. It keeps the version that last changed each 8 x 8
// cell: marking a change is a store or two for the game's usual drawings
// (a character, the ball), and the display's question is a scan of the cells.
class ChangeLog {
 public:
  static constexpr int kCellSize = 8;
  static constexpr int kColumns = 80;  // of the widest picture, 640 pixels
  static constexpr int kRows = 25;     // of 200 pixels

  // A change inside `area` made `version`. Called for every drawing, so kept
  // small and inline.
  // The area lies on the picture and is not empty.
  void record(const PictureArea& area, std::uint64_t version) {
    const auto cell = [](int pixel) { return static_cast<unsigned>(pixel) / unsigned{kCellSize}; };
    const unsigned first_column = cell(area.left);
    const unsigned last_column = cell(area.right - 1);
    for (unsigned row = cell(area.top), last_row = cell(area.bottom - 1); row <= last_row; ++row) {
      std::uint64_t* cells = versions_.data() + row * unsigned{kColumns};
      for (unsigned column = first_column; column <= last_column; ++column) cells[column] = version;
    }
  }
  // A change of one cell, counted from 0: a character written.
  void record_cell(int column, int row, std::uint64_t version) {
    versions_[static_cast<std::size_t>(row * kColumns + column)] = version;
  }
  // Everything changed at `version`: the picture, its size or its colours.
  void record_everything(std::uint64_t version) { everything_at_ = version; }
  // What changed after `version` in a picture `width` pixels wide whose
  // version is now `current`.
  PictureChanges since(std::uint64_t version, std::uint64_t current, int width) const;

 private:
  std::array<std::uint64_t, static_cast<std::size_t>(kColumns* kRows)> versions_{};
  std::uint64_t everything_at_ = 1;
};

}  // namespace tp
