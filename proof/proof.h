#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontend/program.h"
#include "maze/maze_description.h"
#include "replay/replay_file.h"
#include "replay/run_check.h"

namespace tp {

// A replay's run on the headless machine, and the records made of it: the
// rules the desktop program and the page share.

// A proved run is given the time a game may take at most anywhere else.
inline constexpr auto kLongestGame = std::chrono::hours(1);

// What a game's end gives a replay's result line.
RunResult result_of(const GameEnd& end);

// Runs the replay's keys on a fresh headless machine with these mazes (none
// for the ten) and tells how it ended and what its last game came to.
RunSeen run_replay(const ReplayText& replay, const std::vector<MazeDescription>& own_mazes);

// The replay of one game alone, as if the program had just started: the
// colour monitor yes, a key on the title, no instructions, and then the
// game's own keys from its level menu on.
ReplayText game_alone(const std::vector<ReplayEntry>& run_keys, const GameEnd& end,
                      const std::vector<std::string>& maze_names);

// A game just played, alone and proved: its replay with the result it comes
// to on the headless machine, where --verify finds it again, and the name of
// its record. Nothing when it keeps no record (a multi-level game of one's
// own mazes), or when alone it does not play back to the same end.
struct ProvedGame {
  ReplayText replay;
  std::string record_name;
  std::string maze_name;  // as the maze menu shows it, without its blanks; empty for the multi-level game
};
std::optional<ProvedGame> prove_game(const std::vector<ReplayEntry>& run_keys, const GameEnd& end,
                                     const std::vector<MazeDescription>& own_mazes);

// One record: the best game played at a maze and level (or the multi-level
// game at a level), kept as the replay of that game with its result, the
// same in the window's folder and in the page's storage. Its text is a
// replay, with the maze's name and the day it was played on comment lines
// of their own for the table.
struct Record {
  std::string name;       // record_name(); a file's name without ".replay"
  std::string maze_name;  // as the maze menu shows it, without its blanks
  std::string played;     // "2027-01-04 09:51", local time
  ReplayText replay;      // with its result
};
std::string record_text(const Record& record);
// A record's text read back, or why it is none.
std::variant<Record, std::string> read_record_text(std::string_view text, std::string name);
// The maze as the records' table names it: "C BUILDING BLOCK", "ZIGZAG
// a00cfb8d65eb22c3" for a maze of one's own, "multi-level game".
std::string record_label(const Record& record);

// How the player is told of a new best: "a new best: maze C at ROAMER, 97".
std::string new_best_words(const RunResult& result);

}  // namespace tp
