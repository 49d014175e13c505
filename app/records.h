#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frontend/program.h"
#include "proof/proof.h"
#include "maze/maze_description.h"
#include "replay/replay_file.h"
#include "services/keyboard.h"

namespace tp {

// Where the player's records are kept: $XDG_DATA_HOME/trundlepaths/records
// (~/.local/share/trundlepaths/records), on Windows
// %APPDATA%\trundlepaths\records. The one place that says so.
std::optional<std::filesystem::path> records_folder();

// Keeps `record` in `folder` when it is better than the one there, or when
// there is none: true when it was kept, false when the one there is as
// good, or the reason it could not be. The file is written whole or not at
// all, under a lock on the folder, so two games at once keep the better.
std::variant<bool, std::string> keep_if_best(const std::filesystem::path& folder, const Record& record);

// Every record in `folder`, in the table's order; what could not be read,
// a line each in `warnings`.
std::vector<Record> read_records(const std::filesystem::path& folder, std::vector<std::string>& warnings);

// --records: the table on `out`; 0, or 2 when a record could not be read.
int print_records(std::ostream& out, std::ostream& err);

// The records of a run in a window: it watches every key the game reads and,
// at every game's end, proves the game alone on the headless machine and
// keeps it when it is a new best.
class GameRecords : public KeyReadHook {
 public:
  // `own_mazes` empty for the ten.
  GameRecords(std::filesystem::path folder, std::vector<MazeDescription> own_mazes);

  std::optional<KeyString> supply(std::uint64_t, ReadKind) override { return std::nullopt; }
  void returned(std::uint64_t read, ReadKind kind, const KeyString& key) override;

  // A new best, as the window's title tells it ("a new best: maze C at
  // ROAMER, 97"), or nothing. A record that cannot be kept is told once on
  // `failure`.
  std::optional<std::string> game_over(const GameEnd& end, std::string& failure);

 private:
  std::filesystem::path folder_;
  std::vector<MazeDescription> own_mazes_;
  std::vector<ReplayEntry> keys_;
};

}  // namespace tp
