#include "app/records.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <ostream>

#include "app/program_name.h"
#include "app/settings_disk.h"
#include "proof/proof.h"
#include "frontend/menus.h"
#include "outputs/output_file.h"
#include "outputs/system_files.h"
#include "outputs/user_folders.h"
#include "outputs/utf8_path.h"
#include "services/quoted_text.h"
#include "services/machine_stop.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRecordEnding = ".replay";
std::string now_text() {
  const std::tm local = local_time(std::time(nullptr));
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::variant<std::optional<Record>, std::string> read_record(const fs::path& path) {
  auto read = read_settings_file(path, kLongestReplay);
  if (auto* reason = std::get_if<std::string>(&read)) return *reason;
  const std::optional<FileOnDisk>& on_disk = std::get<std::optional<FileOnDisk>>(read);
  if (!on_disk) return std::optional<Record>{};
  if (on_disk->someone_elses) return std::string("it belongs to another user");
  auto record = read_record_text(on_disk->text, utf8_of(path.stem()));
  if (auto* reason = std::get_if<std::string>(&record)) return *reason;
  return std::optional<Record>(std::get<Record>(std::move(record)));
}

// The table's order: the ten by letter, the multi-level game after them,
// then the mazes of one's own by name; each by level.
bool table_order(const Record& a, const Record& b) {
  const bool own_a = !a.replay.mazes.empty();
  const bool own_b = !b.replay.mazes.empty();
  if (own_a != own_b) return own_b;
  const RunResult& ra = *a.replay.result;
  const RunResult& rb = *b.replay.result;
  if (own_a && a.maze_name != b.maze_name) return a.maze_name < b.maze_name;
  if (ra.maze != rb.maze) return ra.maze < rb.maze;
  return ra.level < rb.level;
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string table_line(const Record& record) {
  const RunResult& result = *record.replay.result;
  char score[16];
  std::snprintf(score, sizeof score, "%5d", result.score);
  char time[32];
  std::snprintf(time, sizeof time, "%9s s", seconds_text(result.milliseconds).c_str());
  return padded(record_label(record), 38) + padded(std::string(level_name(result.level)), 10) + score + "  " +
         padded(result.rating, 8) + time + "  " + record.played;
}

}  // namespace

std::optional<fs::path> records_folder() {
  if (auto data = data_folder()) return *data / "trundlepaths" / "records";
  return std::nullopt;
}

std::variant<bool, std::string> keep_if_best(const fs::path& folder, const Record& record) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return "cannot make the folder " + quoted_path(utf8_of(folder)) + ": " + error.message();
  if (someone_elses_folder(folder)) return "the folder " + quoted_path(utf8_of(folder)) + " belongs to another user";
  const fs::path path = folder / (record.name + std::string(kRecordEnding));
  const std::string cannot = "cannot keep the record " + quoted_path(utf8_of(path)) + ": ";

  // Under the lock no other game writes here: what the folder holds is the
  // best so far, and a temporary file left beside it is a killed game's.
  auto lock = FolderLock::take(folder);
  if (auto* reason = std::get_if<std::string>(&lock)) return cannot + *reason;
  clear_stale_temporaries(path);
  auto kept = read_record(path);
  if (auto* reason = std::get_if<std::string>(&kept)) {
    // A file that is no record is not this game's to replace.
    return cannot + "the file there cannot be read (" + *reason + ")";
  }
  if (const auto& old = std::get<std::optional<Record>>(kept); old && !better_run(*record.replay.result, *old->replay.result)) {
    return false;
  }
  auto output = PendingOutput::claim(utf8_of(path));
  if (auto* reason = std::get_if<std::string>(&output)) return cannot + *reason;
  PendingOutput& pending = *std::get<std::unique_ptr<PendingOutput>>(output);
  const std::string text = record_text(record);
  if (auto reason = pending.append(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
    return cannot + *reason;
  }
  if (auto reason = pending.commit()) return cannot + *reason;
  sync_folder_of(utf8_of(path));
  return true;
}

std::vector<Record> read_records(const fs::path& folder, std::vector<std::string>& warnings) {
  std::vector<Record> records;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return records;
  if (someone_elses_folder(folder)) {
    warnings.push_back("the records " + quoted_path(utf8_of(folder)) + " belong to another user: not read");
    return records;
  }
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    const std::string name = utf8_of(path.filename());
    if (name.starts_with(".") || !name.ends_with(kRecordEnding)) continue;
    auto read = read_record(path);
    if (auto* reason = std::get_if<std::string>(&read)) {
      warnings.push_back("cannot read the record " + quoted_path(utf8_of(path)) + ": " + *reason);
    } else if (auto& record = std::get<std::optional<Record>>(read)) {
      records.push_back(std::move(*record));
    }
  }
  std::sort(records.begin(), records.end(), table_order);
  return records;
}

int print_records(std::ostream& out, std::ostream& err) {
  const auto folder = records_folder();
  if (!folder) {
    err << kProgramName << "no records: neither XDG_DATA_HOME nor HOME is set\n";
    return exit_status::kUsage;
  }
  std::vector<std::string> warnings;
  const std::vector<Record> records = read_records(*folder, warnings);
  if (records.empty()) {
    out << "No records yet in " << quoted_path(utf8_of(*folder)) << ": every game played in a window keeps its best.\n";
  } else {
    out << padded("maze", 38) << padded("level", 10) << "score  rating  game time  played\n";
    for (const Record& record : records) out << table_line(record) << '\n';
    out << "Records in " << quoted_path(utf8_of(*folder)) << "; watch one with '--replay FILE'.\n";
  }
  out << std::flush;
  for (const std::string& warning : warnings) err << kProgramName << warning << '\n';
  return warnings.empty() ? exit_status::kOk : exit_status::kUsage;
}

GameRecords::GameRecords(fs::path folder, std::vector<MazeDescription> own_mazes)
    : folder_(std::move(folder)), own_mazes_(std::move(own_mazes)) {}

void GameRecords::returned(std::uint64_t read, ReadKind, const KeyString& key) {
  if (!key.empty()) keys_.push_back(ReplayEntry{read, key});
}

std::optional<std::string> GameRecords::game_over(const GameEnd& end, std::string& failure) {
  std::optional<ProvedGame> proved = prove_game(keys_, end, own_mazes_);
  if (!proved) return std::nullopt;
  Record record;
  record.name = proved->record_name;
  record.maze_name = proved->maze_name;
  record.played = now_text();
  record.replay = std::move(proved->replay);
  auto kept = keep_if_best(folder_, record);
  if (auto* reason = std::get_if<std::string>(&kept)) {
    failure = *reason;
    return std::nullopt;
  }
  if (!std::get<bool>(kept)) return std::nullopt;
  return new_best_words(*record.replay.result);
}

}  // namespace tp
