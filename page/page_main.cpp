// The game in a web page. The program runs from its start to its end again
// and again; a replay the player opens ends the running game and plays back.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "frontend/program.h"
#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "maze/maze_file.h"
#include "page/page_mazes.h"
#include "page/page_recording.h"
#include "page/page_records.h"
#include "page/page_resume.h"
#include "platform/ways/palettes.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_platform.h"
#include "replay/replay_file.h"
#include "replay/replayer.h"
#include "services/line_error.h"
#include "services/machine_stop.h"
#include "services/screen_words.h"

// The keys of a replay the page's scripts keep (links.js), asked for one at
// a time as the game reaches them, and let go once the game is done with them.
EM_JS(double, tp_page_kept_replay_read, (int replay, double i), { return Module.keptReplays.read(replay, i); });
EM_JS(int, tp_page_kept_replay_key, (int replay, double i, char* out, int capacity),
      { return Module.keptReplays.key(replay, i, out, capacity); });
EM_JS(void, tp_page_kept_replay_drop, (int replay), { Module.keptReplays.drop(replay); });

namespace tp {
namespace {

// A key is a few bytes: a character, or a zero and a scan code.
constexpr int kLongestKeptKey = 16;

class KeptReplayKeys : public ReplayKeys {
 public:
  KeptReplayKeys(int replay, std::size_t count) : replay_(replay), count_(count) {}
  KeptReplayKeys(const KeptReplayKeys&) = delete;
  KeptReplayKeys& operator=(const KeptReplayKeys&) = delete;
  ~KeptReplayKeys() override { tp_page_kept_replay_drop(replay_); }

  std::size_t size() const override { return count_; }
  ReplayEntry at(std::size_t i) const override {
    char key[kLongestKeptKey];
    const int length = tp_page_kept_replay_key(replay_, static_cast<double>(i), key, kLongestKeptKey);
    return {static_cast<std::uint64_t>(tp_page_kept_replay_read(replay_, static_cast<double>(i))),
            KeyString(key, static_cast<std::size_t>(std::max(length, 0)))};
  }

 private:
  int replay_;
  std::size_t count_;
};

// How a game stops when the player opens a replay; never an exit status.
constexpr int kReplayOpened = -1;

// How a game stops when the player opens mazes of their own.
constexpr int kMazesOpened = -2;

// One run of the program, recorded, and replayed if it was opened as a replay.
// A watched replay keeps no records: the run is someone's already. A game
// left unfinished is the player's own: played again to where it stood
// (`resume_to`, the reads it had made), it keeps its records.
struct Game {
  Game(WebPlatform& platform, std::unique_ptr<ReplayKeys> replay, std::optional<std::uint64_t> resume_to,
       const std::vector<std::string>& mazes, const std::vector<MazeDescription>& own_mazes)
      : program(platform), recording(mazes) {
    if (replay) {
      replayer.emplace(std::move(replay));
      if (resume_to) {
        catch_up.emplace(platform, *replayer, *resume_to);
        program.services().keyboard.add_hook(*catch_up);
      }
      program.services().keyboard.add_hook(*replayer);
    }
    program.services().keyboard.add_hook(recording);
    if (own()) {
      records.emplace(own_mazes);
      program.services().keyboard.add_hook(*records);
    }
    program.watch_games([this](const GameEnd& end) {
      if (records) records->game_over(end);
      tell_page_game_ended();
    });
  }

  bool own() const { return !replayer || catch_up; }
  bool catching_up() const { return catch_up && !catch_up->done(); }

  ProgramRun program;
  std::optional<Replayer> replayer;
  std::optional<CatchUp> catch_up;
  PageRecording recording;
  std::optional<PageRecords> records;
};

// Takes the key that starts the program again.
struct AnyKey : KeySink {
  void key_pressed(const KeyString&) override {}
  bool has_waiting_key() const override { return false; }
};

struct Machine {
  WebPlatform& platform = page_machine();
  std::unique_ptr<Game> game;
  std::unique_ptr<ReplayKeys> replay_to_open;
  // Where a game left unfinished stood, when the replay to open is that game.
  std::optional<std::uint64_t> resume_to;
  UnfinishedGame unfinished;
  std::string replay_error;
  PageMazes mazes;
  std::string maze_text;
};

Machine& machine() {
  static Machine the_machine;
  return the_machine;
}

// Runs the program once; the reason it stopped, or nothing for a replay opened.
std::optional<std::string> run_once(Machine& m) {
  m.game = std::make_unique<Game>(m.platform, std::move(m.replay_to_open), std::exchange(m.resume_to, std::nullopt),
                                  m.mazes.names(), m.mazes.own() ? m.mazes.for_game() : std::vector<MazeDescription>{});
  tell_page_run_began(m.game->own());
  const ProgramStop stop = m.game->program.run(m.mazes.for_game());
  if (stop.exit_status == kReplayOpened || stop.exit_status == kMazesOpened) return std::nullopt;
  return stop.exit_status == exit_status::kOk ? std::string() : stop.reason;
}

// Why a replay played with `mazes` cannot play on the mazes open, or null.
const char* mazes_refusal(Machine& m, const std::vector<std::string>& mazes) {
  const auto mismatch = mazes_mismatch(mazes, m.mazes.names());
  if (!mismatch) return nullptr;
  using Kind = MazesMismatch::Kind;
  m.replay_error = mismatch->kind == Kind::ten_mazes_wanted
                       ? "it was played with the ten mazes; open the page without mazes of your own"
                   : mismatch->kind == Kind::own_mazes_missing ? "it was played with mazes of one's own: open them first"
                                                               : "it was played with other mazes than the ones open";
  return m.replay_error.c_str();
}

void run_forever() {
  Machine& m = machine();
  for (;;) {
    const std::optional<std::string> stopped = run_once(m);
    if (!stopped) continue;
    // The last picture stays until a key starts the program again.
    tell_page_game_ended();
    tp_page_game_over(stopped->c_str());
    AnyKey any_key;
    m.platform.attach(any_key, m.game->program.services().screen);
    m.platform.reading(ReadMode{ReadMode::Kind::any_key, {}});
    try {
      m.platform.wait_for_key();
    } catch (const MachineStop&) {
      // A replay was opened meanwhile; it starts now.
    }
  }
}

}  // namespace
}  // namespace tp

extern "C" {

// The refusal of a replay file of `bytes`, told before the page reads it, or
// null when its size is no reason.
EMSCRIPTEN_KEEPALIVE const char* tp_web_refuse_replay_size(double bytes) {
  tp::Machine& m = tp::machine();
  if (!(bytes > static_cast<double>(tp::kLongestReplay))) return nullptr;
  m.replay_error = tp::replay_too_long_words();
  return m.replay_error.c_str();
}

// Parses a replay file's text; on success the running game ends and the
// replay plays from the start. Returns the reason it was refused, or null.
EMSCRIPTEN_KEEPALIVE const char* tp_web_open_replay(const char* text, int length) {
  if (const char* too_large = tp_web_refuse_replay_size(length)) return too_large;
  tp::Machine& m = tp::machine();
  auto parsed = tp::read_replay(std::string_view(text, static_cast<std::size_t>(length)));
  if (auto* error = std::get_if<tp::ReplayError>(&parsed)) {
    m.replay_error = tp::line_error_words("", *error);
    return m.replay_error.c_str();
  }
  tp::ReplayText& replay = std::get<tp::ReplayText>(parsed);
  if (const char* refusal = tp::mazes_refusal(m, replay.mazes)) return refusal;
  m.replay_to_open = std::make_unique<tp::ListedReplayKeys>(std::move(replay.entries));
  m.resume_to.reset();
  m.platform.request_stop(tp::kReplayOpened, "a replay was opened");
  return nullptr;
}

// Opens a replay read off the page's thread, whose `keys` keys the page's
// scripts keep as `replay` (links.js); `mazes` names its mazes, one space
// between them. As tp_web_open_replay; on a refusal the scripts let it go.
EMSCRIPTEN_KEEPALIVE const char* tp_web_open_kept_replay(int replay, double keys, const char* mazes) {
  tp::Machine& m = tp::machine();
  std::vector<std::string> names;
  for (std::string_view rest = mazes; !rest.empty();) {
    const std::size_t space = std::min(rest.find(' '), rest.size());
    names.emplace_back(rest.substr(0, space));
    rest.remove_prefix(std::min(space + 1, rest.size()));
  }
  if (const char* refusal = tp::mazes_refusal(m, names)) return refusal;
  m.replay_to_open = std::make_unique<tp::KeptReplayKeys>(replay, static_cast<std::size_t>(keys));
  m.resume_to.reset();
  m.platform.request_stop(tp::kReplayOpened, "a replay was opened");
  return nullptr;
}

// A game left unfinished, kept by the page: begin a check, add the mazes of
// one's own it was played on one by one (each returns the line that refuses
// it, or null), then check its recording to `reads`, where it stood (the
// reason it cannot go on, or null).
EMSCRIPTEN_KEEPALIVE void tp_web_unfinished_begin() { tp::machine().unfinished.begin(); }

EMSCRIPTEN_KEEPALIVE const char* tp_web_unfinished_maze(const char* file_name, const char* text, int length) {
  tp::Machine& m = tp::machine();
  m.replay_error = m.unfinished.add_maze(file_name, std::string(text, static_cast<std::size_t>(length)));
  return m.replay_error.empty() ? nullptr : m.replay_error.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tp_web_unfinished_check(const char* text, int length, double reads) {
  tp::Machine& m = tp::machine();
  m.replay_error = m.unfinished.check(std::string_view(text, static_cast<std::size_t>(length)),
                                      reads > 0 ? static_cast<std::uint64_t>(reads) : 0);
  return m.replay_error.empty() ? nullptr : m.replay_error.c_str();
}

// Goes on with the game checked last, once its mazes are the open ones: the
// running game ends, and the unfinished one is played again, at once and
// silently, to where it stood. The reason it cannot, or null.
EMSCRIPTEN_KEEPALIVE const char* tp_web_go_on(double reads) {
  tp::Machine& m = tp::machine();
  if (tp::mazes_mismatch(m.unfinished.maze_names(), m.mazes.names())) {
    m.replay_error = "its mazes are not the ones open";
    return m.replay_error.c_str();
  }
  auto keys = m.unfinished.take_keys();
  if (!keys) {
    m.replay_error = "it was not checked";
    return m.replay_error.c_str();
  }
  m.replay_to_open = std::make_unique<tp::ListedReplayKeys>(std::move(*keys));
  m.resume_to = reads > 0 ? static_cast<std::uint64_t>(reads) : 0;
  m.platform.request_stop(tp::kReplayOpened, "a game left unfinished goes on");
  return nullptr;
}

// Whether the running game is the player's own (a watched replay is not),
// and whether it is still being played again to where it stood.
EMSCRIPTEN_KEEPALIVE int tp_web_own_game() {
  const tp::Machine& m = tp::machine();
  return m.game && m.game->own() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int tp_web_catching_up() {
  const tp::Machine& m = tp::machine();
  return m.game && m.game->catching_up() ? 1 : 0;
}

// Mazes of one's own: begin an opening, add its files one by one (each
// returns the line that refuses it, or null), then play them. Playing ends
// the running game; the next one offers the new mazes.
EMSCRIPTEN_KEEPALIVE void tp_web_begin_mazes() { tp::machine().mazes.begin(); }

// A file the maze workshop's worker has proved and named (page_mazes.js asks
// it): read, not proved again.
EMSCRIPTEN_KEEPALIVE const char* tp_web_add_proved_maze(const char* file_name, const char* text, int length,
                                                      const char* name) {
  tp::Machine& m = tp::machine();
  m.maze_text = m.mazes.add_proved(file_name, std::string(text, static_cast<std::size_t>(length)), name);
  return m.maze_text.empty() ? nullptr : m.maze_text.c_str();
}

EMSCRIPTEN_KEEPALIVE int tp_web_play_mazes() {
  tp::Machine& m = tp::machine();
  if (!m.mazes.take_opening()) return 0;
  if (m.game) m.platform.request_stop(tp::kMazesOpened, "mazes were opened");
  return 1;
}

// The open maze `i` (from 0) as its file is written, or an empty text; and
// the open mazes' names.
EMSCRIPTEN_KEEPALIVE const char* tp_web_maze_text(int i) {
  tp::Machine& m = tp::machine();
  m.maze_text = i >= 0 ? m.mazes.text_of(static_cast<std::size_t>(i)) : std::string();
  return m.maze_text.c_str();
}

// How many mazes of one's own a game has at most, and how large a maze file
// may be: the page refuses more before it hands them over.
EMSCRIPTEN_KEEPALIVE int tp_web_most_mazes() { return static_cast<int>(tp::kMostOwnMazes); }
EMSCRIPTEN_KEEPALIVE double tp_web_longest_maze_file() { return static_cast<double>(tp::kLongestMazeFile); }

// The refusal of a maze file of `bytes` named `file_name`, told before the
// page reads it, or null when its size is no reason.
EMSCRIPTEN_KEEPALIVE const char* tp_web_refuse_maze_size(const char* file_name, double bytes) {
  tp::Machine& m = tp::machine();
  if (!(bytes > static_cast<double>(tp::kLongestMazeFile))) return nullptr;
  m.maze_text = tp::maze_error_line(file_name, tp::maze_file_too_large());
  return m.maze_text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tp_web_maze_titles() {
  tp::Machine& m = tp::machine();
  m.maze_text = m.mazes.titles();
  return m.maze_text.c_str();
}

// The running (or last) game's recording, as a replay file's text, and its
// length, which grows with every key.
EMSCRIPTEN_KEEPALIVE const char* tp_web_recording() {
  const tp::Machine& m = tp::machine();
  return m.game ? m.game->recording.text().c_str() : "";
}

EMSCRIPTEN_KEEPALIVE double tp_web_recording_length() {
  const tp::Machine& m = tp::machine();
  return m.game ? static_cast<double>(m.game->recording.text().size()) : 0.0;
}

// The words the screen shows now, as plain text for a screen reader.
EMSCRIPTEN_KEEPALIVE const char* tp_web_screen_words() {
  static std::string words;
  const tp::Machine& m = tp::machine();
  words = m.game ? tp::screen_words(m.game->program.services().screen) : std::string();
  return words.c_str();
}

// The pace of play, in per cent of the game's own (25 to 100).
EMSCRIPTEN_KEEPALIVE void tp_web_set_pace(int percent) { tp::machine().platform.set_pace(percent); }

// The maze screens' colours, by a palette's name; 0 for a name no palette has.
EMSCRIPTEN_KEEPALIVE int tp_web_set_palette(const char* name) {
  const std::optional<tp::Palette> palette = tp::palette_named(name);
  if (!palette) return 0;
  tp::machine().platform.set_palette(*palette);
  return 1;
}

// The name of palette `i` (from 0), or null after the last.
EMSCRIPTEN_KEEPALIVE const char* tp_web_palette_name(int i) {
  if (i < 0 || i >= static_cast<int>(tp::kPalettes.size())) return nullptr;
  static std::string name;
  name = tp::name_of(tp::kPalettes.at(static_cast<std::size_t>(i)));
  return name.c_str();
}

// How many reads of the keyboard the game has made.
EMSCRIPTEN_KEEPALIVE double tp_web_reads() {
  const tp::Machine& m = tp::machine();
  return m.game ? static_cast<double>(m.game->program.services().keyboard.reads_made()) : 0.0;
}

// Whether keys still come from an opened replay.
EMSCRIPTEN_KEEPALIVE int tp_web_replaying() {
  const tp::Machine& m = tp::machine();
  return m.game && m.game->replayer && !m.game->replayer->used_up() ? 1 : 0;
}
}

int main() {
  try {
    tp::run_forever();
  } catch (const std::exception& error) {
    tp_page_game_over((std::string("internal error: ") + error.what()).c_str());
  }
  return 0;
}
