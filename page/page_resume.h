#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maze/maze_description.h"
#include "platform/web/web_platform.h"
#include "replay/replay_file.h"
#include "replay/replayer.h"
#include "services/keyboard.h"

namespace tp {

// A game left unfinished when the page went (a closed tab, a reload, a phone
// that dropped it), as the page kept it in its storage (page_resume.js): its
// recording and the mazes of one's own it was played on, proved when they
// were opened. It is checked whole before it is offered: a recording that
// does not play in step to where it stood on these mazes is refused, never
// half played.
class UnfinishedGame {
 public:
  // Starts a check: the mazes one by one (each returns the line that
  // refuses it, or empty), then the recording.
  void begin();
  std::string add_maze(const std::string& file_name, const std::string& text);
  // The reason the recording cannot go on to read `reads`, where the game
  // stood, or empty once it is kept to go on with.
  std::string check(std::string_view recording, std::uint64_t reads);
  // The keys to play again, taken once.
  std::optional<std::vector<ReplayEntry>> take_keys();
  // The names the recording gives its mazes (none for the ten).
  const std::vector<std::string>& maze_names() const { return maze_names_; }

 private:
  std::vector<MazeDescription> mazes_;
  std::vector<std::string> maze_names_;
  std::optional<std::vector<ReplayEntry>> keys_;
};

// Plays a game left unfinished again to where it stood: the machine runs
// ahead, silently, until the game has made as many reads as it had, or
// waits for a key its recording does not hold; then the keys are the
// player's. It
// comes first among the keyboard's hooks, as the replayer of the recording
// answers every read it holds.
class CatchUp : public KeyReadHook {
 public:
  CatchUp(WebPlatform& platform, const Replayer& replayer, std::uint64_t reads)
      : platform_(platform), replayer_(replayer), reads_(reads) {}
  CatchUp(const CatchUp&) = delete;
  CatchUp& operator=(const CatchUp&) = delete;
  ~CatchUp() override;

  std::optional<KeyString> supply(std::uint64_t read, ReadKind kind) override;
  void returned(std::uint64_t read, ReadKind kind, const KeyString& key) override;

  bool done() const { return done_; }

 private:
  void finish();

  WebPlatform& platform_;
  const Replayer& replayer_;
  std::uint64_t reads_;
  bool started_ = false;
  bool done_ = false;
};

// Tells the page what becomes of the games, for it to keep or forget the
// one being played: a game's run begins (one's own, or a replay watched),
// a game ends before its rating, the program ends.
void tell_page_run_began(bool own);
void tell_page_game_ended();

}  // namespace tp
