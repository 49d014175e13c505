#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string>

#include "frontend/program.h"
#include "frontend/rating.h"
#include "maze/maze_catalogue.h"
#include "maze/show_maze.h"
#include "play/play_loop.h"
#include "play/play_panel.h"
#include "services/font.h"
#include "tests/support/machine.h"
#include "tests/support/maze_solver.h"

// Thousands of whole runs of the program on the headless machine, each driven
// by random keys of every kind at every screen, and the game's rules checked
// after every read of the keyboard. Every run has its own seed; a failure
// names it, and TP_SOAK_SEED=<seed> TP_SOAK_GAMES=1 plays that run alone.
// TP_SOAK_GAMES sets how many runs (300 by default; scripts/soak.sh plays
// many more).

namespace tp {
namespace {

constexpr std::uint64_t kDefaultGames = 300;
constexpr std::uint64_t kDefaultSeed = 20'261'222;
// After its read budget a run ends at the next key wait; this many more
// reads without one means the game never came back to a screen that waits.
constexpr std::uint64_t kWindDownReads = 100'000;
// The longest the game may go between two reads: the longest rating tune
// lasts 55 ticks, about 3 seconds.
constexpr Duration kLongestBetweenReads = std::chrono::seconds(10);
constexpr const char* kEnoughReads = "soak: the run has had its reads";
constexpr std::string_view kTitle = "*** TRUNDLEPATHS ***";

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::strtoull(text, nullptr, 10);
}

// A broken rule: stops the run and names what broke.
struct SoakFailure {
  std::string what;
};

[[noreturn]] void fail(const std::string& what) { throw SoakFailure{what}; }

bool chance(std::mt19937& rng, double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
int between(std::mt19937& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
std::uint64_t log_between(std::mt19937& rng, double low, double high) {
  return static_cast<std::uint64_t>(std::exp(std::uniform_real_distribution<double>(std::log(low), std::log(high))(rng)));
}

KeyString one(int code) { return KeyString(1, static_cast<char>(code)); }

// Any key a player could press: letters of either case, digits, the cursor
// and function keys, other extended keys, Esc, Enter, Ctrl-Break, blanks,
// punctuation and any other character code.
KeyString any_key(std::mt19937& rng) {
  static constexpr std::array<unsigned char, 4> kCursor = {scan::kUp, scan::kDown, scan::kLeft, scan::kRight};
  switch (between(rng, 0, 11)) {
    case 0: return one(between(rng, 'A', 'Z'));
    case 1: return one(between(rng, 'a', 'z'));
    case 2: return one(between(rng, '0', '9'));
    case 3: return extended_key(kCursor[static_cast<std::size_t>(between(rng, 0, 3))]);
    case 4: return extended_key(static_cast<unsigned char>(between(rng, scan::kF1, scan::kF10)));
    case 5: return extended_key(static_cast<unsigned char>(between(rng, 1, 255)));
    case 6: return one(27);  // Esc
    case 7: return one('\r');
    case 8: return one(kBreakCode);
    case 9: return one(" \t\b"[between(rng, 0, 2)]);
    case 10: return one(between(rng, '!', '~'));
    default: return one(between(rng, 1, 255));
  }
}

// The keys that answer the game's screens, given more often at key waits so
// that runs get past the questions and menus.
KeyString answer_key(std::mt19937& rng) {
  static constexpr std::string_view kAnswers = "YyNnABCDEabcdeFGHIJfghijZzQq";
  return one(kAnswers[static_cast<std::size_t>(between(rng, 0, static_cast<int>(kAnswers.size()) - 1))]);
}

// The keys that steer: the cursor keys and the capitals H, P, K and M.
KeyString steering_key(std::mt19937& rng) {
  static constexpr std::array<unsigned char, 4> kCodes = {scan::kUp, scan::kDown, scan::kLeft, scan::kRight};
  const unsigned char code = kCodes[static_cast<std::size_t>(between(rng, 0, 3))];
  return chance(rng, 0.8) ? extended_key(code) : one(code);
}

// The picture of a screen the game must show exactly, or a part of it, as
// the colour numbers of its pixels row by row. Read straight from the
// picture: the checks run after every read of every run.
using Pixels = std::vector<std::uint8_t>;

struct Rect {
  int x1, y1, x2, y2;
};
constexpr Rect kWholeScreen{0, 0, 319, 199};
constexpr Rect kTitleRow{0, 0, 319, 7};
constexpr Rect kBottomRows{0, 184, 319, 199};  // rows 24 and 25
constexpr Rect kLastColumn{312, 0, 319, 199};   // column 40
constexpr Rect kMazeArea{88, 32, 223, 167};
constexpr Rect kMazeName{88, 176, 231, 183};   // row 23, columns 12-29
constexpr Rect kModeLabel{0, 120, 87, 127};    // row 16, columns 1-11

std::span<const std::uint8_t> graphics_pixels(const Screen& screen) {
  const PictureView view = screen.picture();
  if (screen.mode() != ScreenMode::graphics || view.width != Screen::kGraphicsWidth ||
      view.pixels.size() != std::size_t{Screen::kGraphicsWidth} * Screen::kGraphicsHeight) {
    fail("the graphics screen's picture is not 320 x 200");
  }
  return view.pixels;
}

std::span<const std::uint8_t> row_of(std::span<const std::uint8_t> pixels, Rect r, int y) {
  return pixels.subspan(static_cast<std::size_t>(y * Screen::kGraphicsWidth + r.x1),
                        static_cast<std::size_t>(r.x2 - r.x1 + 1));
}

Pixels region(const Screen& screen, Rect r) {
  const auto pixels = graphics_pixels(screen);
  Pixels out;
  for (int y = r.y1; y <= r.y2; ++y) {
    const auto row = row_of(pixels, r, y);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

bool shows(const Screen& screen, Rect r, const Pixels& expected) {
  const auto pixels = graphics_pixels(screen);
  const std::size_t width = static_cast<std::size_t>(r.x2 - r.x1 + 1);
  for (int y = r.y1; y <= r.y2; ++y) {
    const auto row = row_of(pixels, r, y);
    if (std::memcmp(row.data(), expected.data() + static_cast<std::size_t>(y - r.y1) * width, width) != 0) return false;
  }
  return true;
}

bool all_zero(const Screen& screen, Rect r) {
  static const Pixels kZeros(Screen::kGraphicsWidth, 0);
  const auto pixels = graphics_pixels(screen);
  for (int y = r.y1; y <= r.y2; ++y) {
    const auto row = row_of(pixels, r, y);
    if (std::memcmp(row.data(), kZeros.data(), row.size()) != 0) return false;
  }
  return true;
}

// Whether any pixel shows a colour of a maze: its walls (2), its goal or the
// ball (1).
bool shows_maze_colours(const Screen& screen) {
  const auto pixels = graphics_pixels(screen);
  return std::memchr(pixels.data(), 1, pixels.size()) || std::memchr(pixels.data(), 2, pixels.size());
}

// Whether the cells from (row, column) show the text, pixel for pixel.
bool shows_text(const Screen& screen, int row, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = glyph_for(static_cast<unsigned char>(text[i]));
    const int x0 = (column - 1 + static_cast<int>(i)) * Screen::kCellSize;
    const int y0 = (row - 1) * Screen::kCellSize;
    for (int dy = 0; dy < Screen::kCellSize; ++dy)
      for (int dx = 0; dx < Screen::kCellSize; ++dx) {
        const bool ink = (glyph[static_cast<std::size_t>(dy)] >> (7 - dx)) & 1;
        if (screen.read_pixel(x0 + dx, y0 + dy) != (ink ? 3 : 0)) return false;
      }
  }
  return true;
}

// The panel's rating table, best band at the top: "100-PERFECT",
// "75&UP-GREAT", "50-74-GOOD", "25-49-POOR", "0 -24-BAD!".
int pointer_row_for(int score) {
  if (score >= 100) return 10;
  if (score >= 75) return 11;
  if (score >= 50) return 12;
  if (score >= 25) return 13;
  return 14;
}

// What the screens must look like, worked out once on a screen of their own.
struct References {
  Pixels title_row;
  std::array<Pixels, kMazeCount> single_maze_start;  // the whole screen at the first key of a single maze
  Pixels multi_level_start;                          // the whole screen at the first poll of a multi-level game
  std::array<Pixels, kMazeCount> maze_area;          // each maze alone, with its name and the label
  std::array<Pixels, kMazeCount> maze_name;
  Pixels mode_label;
  std::array<std::optional<testing::MazeSolution>, kMazeCount> way;

  static const References& get() {
    static const References references;
    return references;
  }

 private:
  References() {
    Screen screen;
    screen.enter_graphics_mode();
    screen.set_text_cursor(1, 10);
    screen.print_text(kTitle, true);
    title_row = region(screen, kTitleRow);

    for (int n = 1; n <= kMazeCount; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 1);
      const std::string& name = maze_by_number(n).name;
      screen.enter_graphics_mode();
      show_maze(screen, n);
      way[i] = testing::solve_maze(screen);
      screen.enter_graphics_mode();
      print_maze_header(screen, name, true);
      show_maze(screen, n);
      maze_area[i] = region(screen, kMazeArea);
      maze_name[i] = region(screen, kMazeName);
      mode_label = region(screen, kModeLabel);

      // The play loop's start: the score, then the ball at the start point.
      screen.enter_graphics_mode();
      draw_play_panel(screen);
      print_maze_header(screen, name, false);
      show_maze(screen, n);
      screen.set_text_cursor(play_layout::kScoreRow, play_layout::kScoreColumn);
      screen.print_number(100, true);
      screen.draw_circle(play_layout::kStartX, play_layout::kStartY, 1, 1);
      single_maze_start[i] = region(screen, kWholeScreen);
    }
    // The multi-level game's first step: the ball drawn, erased, the score
    // printed and the ball one pixel to the right.
    screen.enter_graphics_mode();
    draw_play_panel(screen);
    print_maze_header(screen, maze_by_number(1).name, true);
    show_maze(screen, 1);
    screen.draw_circle(play_layout::kStartX, play_layout::kStartY, 1, 1);
    screen.draw_circle(play_layout::kStartX, play_layout::kStartY, 1, 0);
    screen.set_text_cursor(play_layout::kScoreRow, play_layout::kScoreColumn);
    screen.print_number(100, true);
    screen.draw_circle(play_layout::kStartX + 1, play_layout::kStartY, 1, 1);
    multi_level_start = region(screen, kWholeScreen);
  }
};

// How a run plays, drawn from its seed.
struct Temperament {
  double poll_key_chance;    // a key typed at a poll of play
  double flood_chance;       // more keys at once than the buffer holds
  double skilled_chance;     // a maze played along the way to the goal
  std::uint64_t read_budget; // reads before the run ends at the next key wait
  Duration time_limit;       // game time before the machine stops the run
  bool colour_graphics;
};

Temperament draw_temperament(std::mt19937& rng) {
  static constexpr std::array<double, 5> kPollChances = {0.0, 0.002, 0.02, 0.1, 0.6};
  static constexpr std::array<double, 3> kFloodChances = {0.0, 0.002, 0.05};
  Temperament t{};
  t.poll_key_chance = kPollChances[static_cast<std::size_t>(between(rng, 0, 4))];
  t.flood_chance = kFloodChances[static_cast<std::size_t>(between(rng, 0, 2))];
  t.skilled_chance = chance(rng, 0.5) ? 0.0 : 0.7;
  t.read_budget = log_between(rng, 5, 6000);
  t.time_limit = std::chrono::milliseconds(log_between(rng, 1'000, 4 * 3'600'000.0));
  t.colour_graphics = !chance(rng, 0.03);
  return t;
}

// The player of a run: types random keys when the game reads, keeps its own
// account of the type-ahead buffer, and checks the game's rules after every
// read.
class SoakPlayer : public KeyReadHook {
 public:
  SoakPlayer(std::mt19937& rng, const Temperament& temperament, testing::Machine& machine, GameState& game)
      : rng_(rng), t_(temperament), machine_(machine), game_(game) {
    machine_.platform.on_idle([this] { at_idle_wait(); });
  }

  std::optional<KeyString> supply(std::uint64_t read, ReadKind kind) override {
    supplied_.reset();
    if (read >= t_.read_budget) {
      if (kind == ReadKind::wait) throw MachineStop(exit_status::kOk, kEnoughReads);
      if (read >= t_.read_budget + kWindDownReads) fail("the game never came back to a key wait");
      plan_.clear();
      if (chance(rng_, 0.02)) type(one('q'));
    }
    before_read(read, kind);
    if (const auto it = plan_.find(read); it != plan_.end()) {
      supplied_ = it->second;
      plan_.erase(it);
      return supplied_;
    }
    if (plan_.empty() && read < t_.read_budget) type_at_random(kind);
    return std::nullopt;
  }

  void returned(std::uint64_t read, ReadKind kind, const KeyString& key) override {
    if (supplied_) {
      if (key != *supplied_) fail("a supplied key came back changed");
    } else if (!typed_.empty()) {
      if (key != typed_.front()) fail("a typed key was lost or came out of order");
      typed_.pop_front();
    } else if (!key.empty()) {
      fail("a key came that nobody typed");
    }
    if (kind == ReadKind::wait && key.empty()) fail("a key wait returned no key");
    const TimePoint now = machine_.platform.now();
    if (key == one(kBreakCode) && services().speaker.sounding_until() > now) {
      fail("a Ctrl-Break read did not silence the speaker");
    }
    if (read > 0 && now - last_read_time_ > kLongestBetweenReads) fail("the game went too long without a read");
    last_read_time_ = now;
    check_always();
  }

  std::uint64_t skilled_mazes = 0;
  std::uint64_t ratings = 0;
  int deepest_maze = 0;  // of the multi-level game
  std::uint64_t start_overs = 0;

 private:
  Screen& screen() { return machine_.screen(); }
  Services& services() { return machine_.services; }

  void type(const KeyString& key) {
    const TimePoint sounding_until = services().speaker.sounding_until();
    machine_.platform.press(key);
    if (typed_.size() < Keyboard::kBufferSize) typed_.push_back(key);
    if (services().keyboard.keys_waiting() != typed_.size()) fail("the type-ahead buffer lost or kept a key");
    if (services().speaker.sounding_until() != sounding_until) fail("a typed key changed the sound before its read");
  }

  void flood() {
    for (int n = between(rng_, 16, 40); n > 0; --n) type(chance(rng_, 0.5) ? answer_key(rng_) : any_key(rng_));
  }

  void type_at_random(ReadKind kind) {
    if (chance(rng_, t_.flood_chance)) return flood();
    if (kind == ReadKind::poll && !game_.play_mode.empty() && chance(rng_, t_.poll_key_chance)) {
      type(chance(rng_, 0.6) ? steering_key(rng_) : any_key(rng_));
    }
  }

  // The game waits and nothing is typed: the player presses something.
  void at_idle_wait() {
    if (!typed_.empty()) fail("the game waited with keys in the buffer");
    if (chance(rng_, t_.flood_chance)) return flood();
    type(chance(rng_, 0.4) ? answer_key(rng_) : any_key(rng_));
  }

  bool single_maze_first_key(ReadKind kind) const {
    return kind == ReadKind::wait && game_.play_mode == kSingleMaze && game_.direction_key.empty();
  }
  bool multi_level_first_poll(ReadKind kind) const {
    return kind == ReadKind::poll && game_.play_mode == kMultiLevel &&
           game_.direction_key == play_layout::kMultiLevelPresetKey && game_.ball_x == play_layout::kStartX + 1 &&
           game_.ball_y == play_layout::kStartY;
  }
  bool at_rating(ReadKind kind) const {
    return kind == ReadKind::wait && !game_.play_mode.empty() && !game_.direction_key.empty();
  }

  // The screens whose picture the game's rules fix, seen before the read.
  void before_read(std::uint64_t read, ReadKind kind) {
    const References& refs = References::get();
    if (game_.play_mode.empty()) {
      in_rating_ = false;
      multi_level_started_ = false;
    }
    if (kind == ReadKind::wait) plan_.clear();
    if (single_maze_first_key(kind)) {
      const int n = maze_number_from_answer();
      if (!shows(screen(), kWholeScreen, refs.single_maze_start[static_cast<std::size_t>(n - 1)])) {
        fail("a single maze did not start on a blanked screen with its panel, header, maze and ball");
      }
      if (chance(rng_, t_.skilled_chance)) steer_single(read, n);
    }
    if (multi_level_first_poll(kind)) {
      const std::size_t i = static_cast<std::size_t>(game_.level_number - 1);
      if (!multi_level_started_) {
        multi_level_started_ = true;
        if (game_.level_number != 1) fail("the multi-level game did not start at the first maze");
        if (!shows(screen(), kWholeScreen, refs.multi_level_start)) {
          fail("the multi-level game did not start on a blanked screen with its panel, header, maze and ball");
        }
      }
      if (!shows(screen(), kMazeArea, refs.maze_area[i])) fail("the maze area was not blanked for the next maze");
      if (!shows(screen(), kMazeName, refs.maze_name[i])) fail("the next maze's name is not under it");
      if (!shows(screen(), kModeLabel, refs.mode_label)) fail("the multi-level label is missing");
      if (game_.level_number == 1 && deepest_maze > 1) ++start_overs;
      deepest_maze = std::max(deepest_maze, game_.level_number);
      plan_.clear();
      if (chance(rng_, t_.skilled_chance)) steer_multi_level(read, game_.level_number);
    }
    if (at_rating(kind) && !in_rating_) {
      in_rating_ = true;
      ++ratings;
      check_rating_tune();
    }
  }

  // The maze menu's answer is the last key the menus waited for.
  int maze_number_from_answer() const {
    if (game_.answer_key.empty()) fail("a single maze started without an answer at the maze menu");
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(game_.answer_key.front())));
    if (letter < 'A' || letter > 'J') fail("a single maze started from the answer '" + game_.answer_key + "'");
    return letter - 'A' + 1;
  }

  void steer_single(std::uint64_t read, int n) {
    const auto& way = References::get().way[static_cast<std::size_t>(n - 1)];
    if (!way) return;
    ++skilled_mazes;
    plan_ = testing::solution_keys(*way, read);
  }

  // The first step has gone right already; each poll gives the next step's way.
  void steer_multi_level(std::uint64_t read, int n) {
    const auto& way = References::get().way[static_cast<std::size_t>(n - 1)];
    if (!way || way->moves.front() != scan::kRight) return;
    ++skilled_mazes;
    for (std::size_t m = 1; m < way->moves.size(); ++m) {
      if (way->moves[m] != way->moves[m - 1]) plan_[read + m - 1] = extended_key(way->moves[m]);
    }
  }

  // The band's tune has just been played, every tone of it.
  void check_rating_tune() {
    const std::vector<TuneTone> tune = rating_tune(rating_band(game_.score));
    const std::vector<Tone>& tones = machine_.platform.tones();
    if (tones.size() < tune.size()) fail("the rating tune is missing tones");
    for (std::size_t i = 0; i < tune.size(); ++i) {
      if (tones[tones.size() - tune.size() + i].frequency_hz != tune[i].frequency_hz) {
        fail("the rating tune is not the band's");
      }
    }
  }

  void check_always() {
    if (game_.score < -1 || game_.score > 100) fail("the score is " + std::to_string(game_.score));
    if (services().keyboard.keys_waiting() > Keyboard::kBufferSize) fail("the type-ahead buffer overflowed");
    const Screen& s = screen();
    if (s.mode() == ScreenMode::text) {
      for (int row = 24; row <= 25; ++row)
        for (int column = 1; column <= s.text_width(); ++column)
          if (s.text_at(row, column) != ' ') fail("text on row 24 or 25 of the text screen");
      return;
    }
    if (!all_zero(s, kBottomRows)) fail("something was drawn on rows 24-25");
    if (!all_zero(s, kLastColumn)) fail("something was drawn in column 40");
    if (!shows(s, kTitleRow, References::get().title_row)) fail("the title row is not the title alone");
    if (game_.play_mode.empty()) {
      // Before a maze is chosen the screen holds text alone: no maze, ball
      // or goal left over from the game before.
      if (shows_maze_colours(s)) fail("a menu or title screen shows leftovers of a maze");
    }
    if (in_rating_) check_rating_screen();
  }

  void check_rating_screen() {
    const Screen& s = screen();
    const int pointer_row = pointer_row_for(game_.score);
    for (int row = rating_table::kTopRow; row <= rating_table::kBottomRow; ++row) {
      const std::string pointer = row == pointer_row ? one(26) : " ";
      if (!shows_text(s, row, rating_table::kPointerColumn, pointer)) fail("the rating pointer is not at its band");
    }
    if (!shows_text(s, 18, 29, "PLAY AGAIN?") || !shows_text(s, 19, 32, "(Y/N)")) {
      fail("the play-again question is not on the screen");
    }
  }

  std::mt19937& rng_;
  Temperament t_;
  testing::Machine& machine_;
  GameState& game_;
  std::deque<KeyString> typed_;  // what the type-ahead buffer must hold
  std::map<std::uint64_t, KeyString> plan_;  // keys given at chosen reads while steering
  std::optional<KeyString> supplied_;
  TimePoint last_read_time_{};
  bool in_rating_ = false;
  bool multi_level_started_ = false;
};

struct RunResult {
  std::string stop_reason;
  int exit_status = -1;
  std::uint64_t reads = 0;
  std::uint64_t skilled_mazes = 0;
  std::uint64_t ratings = 0;
  int deepest_maze = 0;
  std::uint64_t start_overs = 0;
};

// What must hold once the machine has stopped.
void check_end(testing::Machine& machine, Services& services, const Temperament& t, const RunResult& result) {
  const std::vector<Tone>& tones = machine.platform.tones();
  for (std::size_t i = 0; i < tones.size(); ++i) {
    if (tones[i].frequency_hz < 90 || tones[i].frequency_hz > 2500) fail("a tone the game never plays");
    if (i > 0 && tones[i].start < tones[i - 1].start + tones[i - 1].length) fail("two tones sounded at once");
  }
  if (result.stop_reason == "the program ended") {
    if (result.exit_status != exit_status::kOk) fail("the program ended with a failure status");
    const Screen& s = services.screen;
    if (s.mode() != ScreenMode::text || s.text_width() != 80) fail("the program did not leave in the text screen");
    if (t.colour_graphics) {
      for (int row = 1; row <= Screen::kRows; ++row)
        for (int column = 1; column <= 80; ++column)
          if (s.text_at(row, column) != ' ') fail("the program left text on the screen");
    }
    if (services.speaker.sounding_until() > machine.platform.now()) fail("the program left a tone sounding");
  } else if (result.stop_reason == kEnoughReads) {
    if (result.reads < t.read_budget) fail("the run stopped early");
  } else if (result.stop_reason != "the time limit passed") {
    fail("the machine stopped: " + result.stop_reason);
  }
}

RunResult soak_run(std::uint64_t seed) {
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  const Temperament t = draw_temperament(rng);
  HeadlessPlatform::Options options;
  options.colour_graphics = t.colour_graphics;
  options.time_limit = t.time_limit;
  testing::Machine machine(options);
  GameState game;
  SoakPlayer player(rng, t, machine, game);
  machine.services.keyboard.add_hook(player);
  RunResult result;
  try {
    run_program(game, machine.services);
  } catch (const MachineStop& stop) {
    result.stop_reason = stop.what();
    result.exit_status = stop.exit_status;
  }
  result.reads = machine.services.keyboard.reads_made();
  result.skilled_mazes = player.skilled_mazes;
  result.ratings = player.ratings;
  result.deepest_maze = player.deepest_maze;
  result.start_overs = player.start_overs;
  check_end(machine, machine.services, t, result);
  return result;
}

TEST(Soak, RandomKeysAtEveryScreenNeverBreakTheGamesRules) {
  const std::uint64_t games = env_number("TP_SOAK_GAMES", kDefaultGames);
  const std::uint64_t first_seed = env_number("TP_SOAK_SEED", kDefaultSeed);
  std::uint64_t reads = 0;
  std::uint64_t skilled = 0;
  std::uint64_t ratings = 0;
  std::uint64_t ended_by_player = 0;
  std::uint64_t start_overs = 0;
  std::array<int, kMazeCount + 1> deepest{};
  int failures = 0;
  for (std::uint64_t g = 0; g < games && failures < 5; ++g) {
    const std::uint64_t seed = first_seed + g;
    try {
      const RunResult result = soak_run(seed);
      reads += result.reads;
      skilled += result.skilled_mazes;
      ratings += result.ratings;
      ended_by_player += result.stop_reason == "the program ended";
      start_overs += result.start_overs;
      ++deepest[static_cast<std::size_t>(result.deepest_maze)];
    } catch (const SoakFailure& failure) {
      ++failures;
      ADD_FAILURE() << "soak run " << seed << ": " << failure.what
                    << "\n  play it alone: TP_SOAK_SEED=" << seed << " TP_SOAK_GAMES=1";
    } catch (const std::exception& error) {
      ++failures;
      ADD_FAILURE() << "soak run " << seed << " threw: " << error.what()
                    << "\n  play it alone: TP_SOAK_SEED=" << seed << " TP_SOAK_GAMES=1";
    }
  }
  std::printf("soak: %llu runs from seed %llu, %llu reads, %llu ratings, %llu mazes steered to the goal, "
              "%llu runs left by the player\n",
              static_cast<unsigned long long>(games), static_cast<unsigned long long>(first_seed),
              static_cast<unsigned long long>(reads), static_cast<unsigned long long>(ratings),
              static_cast<unsigned long long>(skilled), static_cast<unsigned long long>(ended_by_player));
  std::printf("soak: multi-level runs by the deepest maze reached:");
  for (int n = 1; n <= kMazeCount; ++n) std::printf(" %d:%d", n, deepest[static_cast<std::size_t>(n)]);
  std::printf("; %llu start-overs\n", static_cast<unsigned long long>(start_overs));
}

}  // namespace
}  // namespace tp
