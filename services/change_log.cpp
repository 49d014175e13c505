#include "services/change_log.h"

namespace tp {

PictureChanges ChangeLog::since(std::uint64_t version, std::uint64_t current, int width) const {
  if (version == current) return {};
  if (version < everything_at_ || version > current) return PictureChanges::everything();
  PictureChanges changes;
  const int columns = (width + kCellSize - 1) / kCellSize;
  for (int row = 0; row < kRows; ++row) {
    const std::uint64_t* cells = &versions_[static_cast<std::size_t>(row * kColumns)];
    // Each run of changed cells in a row is an area; runs that touch join.
    for (int column = 0; column < columns;) {
      if (cells[column] <= version) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < columns && cells[column] > version) ++column;
      changes.add(PictureArea{first * kCellSize, row * kCellSize, column * kCellSize, (row + 1) * kCellSize});
    }
  }
  return changes;
}

}  // namespace tp
