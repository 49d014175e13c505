#include "page/page_records.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "frontend/menus.h"
#include "proof/proof.h"
#include "replay/run_check.h"

namespace tp {
namespace {

// The record of this name in the page's storage, as its text, or null; the
// caller frees it.
EM_JS(char*, tp_page_stored_record, (const char* name), {
  const text = Module.records.stored(UTF8ToString(name));
  if (text === null) return 0;
  const length = lengthBytesUTF8(text) + 1;
  const copy = _malloc(length);
  stringToUTF8(text, copy, length);
  return copy;
});

// Keeps the record in the page's storage and tells the player beside the
// picture.
EM_JS(void, tp_page_keep_record, (const char* name, const char* text, const char* words), {
  Module.records.keep(UTF8ToString(name), UTF8ToString(text), UTF8ToString(words));
});

// The page's local time, as the records' table shows it.
EM_JS(char*, tp_page_local_time, (), {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  const text = d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + ' ' + two(d.getHours()) + ':' +
               two(d.getMinutes());
  const length = lengthBytesUTF8(text) + 1;
  const copy = _malloc(length);
  stringToUTF8(text, copy, length);
  return copy;
});

// The page's word that a game's end has been proved, kept or not.
EM_JS(void, tp_page_record_proved, (), { Module.records.proved(); });

std::string taken(char* text) {
  if (text == nullptr) return {};
  std::string copy(text);
  std::free(text);
  return copy;
}

}  // namespace

void PageRecords::returned(std::uint64_t read, ReadKind, const KeyString& key) {
  if (!key.empty()) keys_.push_back(ReplayEntry{read, key});
  if (!pending_ || read < pending_->reads) return;
  const GameEnd end = *std::exchange(pending_, std::nullopt);
  keep_if_best(end);
  tp_page_record_proved();
}

void PageRecords::keep_if_best(const GameEnd& end) {
  std::optional<ProvedGame> proved = prove_game(keys_, end, own_mazes_);
  if (!proved) return;
  char* stored = tp_page_stored_record(proved->record_name.c_str());
  const bool had_one = stored != nullptr;
  const std::string old_text = taken(stored);
  if (had_one) {
    auto old = read_record_text(old_text, proved->record_name);
    // A record the page cannot read any more is no record to keep.
    if (auto* record = std::get_if<Record>(&old); record && !better_run(*proved->replay.result, *record->replay.result)) {
      return;
    }
  }
  Record record;
  record.name = proved->record_name;
  record.maze_name = proved->maze_name;
  record.played = taken(tp_page_local_time());
  record.replay = std::move(proved->replay);
  tp_page_keep_record(record.name.c_str(), record_text(record).c_str(), new_best_words(*record.replay.result).c_str());
}

}  // namespace tp

extern "C" {

// The fields of the row of the record `name` in the page's table in the page's table, a line each: the maze,
// the level's name, the score, the rating, the game time and the day it was
// played; an empty text for a record that cannot be read.
EMSCRIPTEN_KEEPALIVE const char* tp_web_record_row(const char* name, const char* text, int length) {
  static std::string row;
  row.clear();
  auto record = tp::read_record_text(std::string_view(text, static_cast<std::size_t>(length)), name);
  if (auto* read = std::get_if<tp::Record>(&record)) {
    const tp::RunResult& result = *read->replay.result;
    row = tp::record_label(*read) + "\n" + std::string(tp::level_name(result.level)) + "\n" +
          std::to_string(result.score) + "\n" + result.rating + "\n" + tp::seconds_text(result.milliseconds) + " s\n" +
          read->played;
  }
  return row.c_str();
}
}

extern "C" {

// A replay run on the page's headless machine, as --verify runs it: its
// verdict, then the result its run came to (maze, level, score, rating,
// game time and reads), a line each; the result's lines are empty when no
// game ended. The mazes are the ten: a replay of mazes of one's own is
// refused, as the page's mazes need not be the ones it names.
EMSCRIPTEN_KEEPALIVE const char* tp_web_verify(const char* text, int length) {
  static std::string told;
  auto parsed = tp::read_replay(std::string_view(text, static_cast<std::size_t>(length)));
  if (std::holds_alternative<tp::ReplayError>(parsed) || !std::get<tp::ReplayText>(parsed).mazes.empty()) {
    told = std::string(tp::verdict_name(tp::Verdict::refused)) + "\n\n\n\n\n\n";
    return told.c_str();
  }
  const tp::ReplayText& replay = std::get<tp::ReplayText>(parsed);
  const tp::RunSeen seen = tp::run_replay(replay, {});
  told = std::string(tp::verdict_name(tp::check_claim(replay.result, seen).verdict)) + "\n";
  if (seen.result) {
    const tp::RunResult& r = *seen.result;
    told += std::string(1, r.maze) + "\n" + std::string(1, r.level) + "\n" + std::to_string(r.score) + "\n" + r.rating +
            "\n" + tp::seconds_text(r.milliseconds) + "\n" + std::to_string(r.reads);
  } else {
    told += "\n\n\n\n\n";
  }
  return told.c_str();
}
}
