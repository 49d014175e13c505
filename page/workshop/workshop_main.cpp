// The maze workshop behind the page's editor, run in a worker of its own so
// that however heavy a maze is, the page never waits for it. The editor's
// text is read, checked and proved as the command line does it, and the
// maze the editor shows is drawn as the game draws it, with its faults and
// its shortest route marked on a layer of their own.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontend/menus.h"
#include "frontend/start_up.h"
#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "maze/maze_file.h"
#include "maze/maze_frame.h"
#include "maze/maze_search.h"
#include "maze/show_maze.h"
#include "replay/replay_file.h"
#include "services/screen.h"

namespace tp {
namespace {

constexpr int kWidth = Screen::kGraphicsWidth;
constexpr int kHeight = Screen::kGraphicsHeight;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// What a pixel of the marks layer shows; the page gives each its colour.
enum Mark : std::uint8_t { kNoMark = 0, kFaultOperation = 1, kFaultPoint = 2, kRoute = 3 };

// The most faults told for one maze, as a compiler stops telling at last.
constexpr std::size_t kMostFaults = 20;

struct Answer {
  std::string json;
  std::array<std::uint8_t, kPixels> picture{};
  std::array<std::uint8_t, kPixels> marks{};
  std::array<std::uint8_t, 4 * 3> palette{};
};

Answer& answer() {
  static Answer the_answer;
  return the_answer;
}

// A maze of the editor's text: its lines, counted from 1 in the whole text.
struct MazePart {
  std::string_view text;
  int first_line = 1;
  int last_line = 1;
};

// Several maze files one after the other, as a link carries them: each
// begins with a line that starts as a maze file's first line does.
std::vector<MazePart> maze_parts(std::string_view text) {
  static constexpr std::string_view kStart = "trundlepaths maze";
  std::vector<MazePart> parts{{text.substr(0, 0), 1, 1}};
  std::size_t part_start = 0;
  int line = 1;
  bool seen_header = false;
  for (std::size_t at = 0; at <= text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.substr(at).starts_with(kStart)) {
      if (seen_header) {
        parts.back().text = text.substr(part_start, at - part_start);
        parts.back().last_line = line - 1;
        parts.push_back({{}, line, line});
        part_start = at;
      }
      seen_header = true;
    }
    if (end == text.size()) {
      parts.back().last_line = line;
      break;
    }
    at = end + 1;
  }
  parts.back().text = text.substr(part_start);
  return parts;
}

void json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 0x20) {
      static constexpr char kDigits[] = "0123456789abcdef";
      out += "\\u00";
      out += kDigits[code >> 4];
      out += kDigits[code & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string trimmed_name(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

Screen graphics_screen() {
  Screen screen;
  screen.enter_graphics_mode();
  return screen;
}

// As much of the maze as reads: the whole file, or the lines before the
// first one that does not.
std::optional<MazeFile> readable_part(std::string_view text, const MazeFileError& error) {
  if (error.line <= 1) return std::nullopt;
  std::size_t cut = 0;
  for (int line = 1; line < error.line && cut != std::string_view::npos; ++line) {
    cut = text.find('\n', cut);
    if (cut != std::string_view::npos) ++cut;
  }
  if (cut == std::string_view::npos) return std::nullopt;
  auto read = read_maze_file(text.substr(0, cut));
  if (auto* file = std::get_if<MazeFile>(&read)) return std::move(*file);
  return std::nullopt;
}

// The pixels that one operation draws, in the drawing state the operations
// before it leave.
void mark_operation(const MazeFile& file, std::size_t op, std::array<std::uint8_t, kPixels>& marks) {
  Screen before = graphics_screen();
  MazeDescription earlier;
  earlier.operations.assign(file.maze.operations.begin(), file.maze.operations.begin() + static_cast<std::ptrdiff_t>(op));
  show_maze(before, earlier);
  Screen alone = graphics_screen();
  const MazeOperation& operation = file.maze.operations[op];
  if (operation.kind == OperationKind::draw_path) {
    alone.plot_point(before.pen().x, before.pen().y, before.drawing_colour() == 0 ? 3 : before.drawing_colour());
  }
  MazeDescription one;
  one.operations = {operation};
  show_maze(alone, one);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (alone.read_pixel(x, y) != 0) marks[static_cast<std::size_t>(y * kWidth + x)] = kFaultOperation;
}

// A point the fault's words name, "(x,y)", the last one given.
std::optional<std::pair<int, int>> named_point(std::string_view what) {
  std::optional<std::pair<int, int>> point;
  for (std::size_t open = what.find('('); open != std::string_view::npos; open = what.find('(', open + 1)) {
    int x = 0;
    int y = 0;
    const char* end = what.data() + what.size();
    auto [after_x, x_error] = std::from_chars(what.data() + open + 1, end, x);
    if (x_error != std::errc() || after_x == end || *after_x != ',') continue;
    auto [after_y, y_error] = std::from_chars(after_x + 1, end, y);
    if (y_error != std::errc() || after_y == end || *after_y != ')') continue;
    point = {x, y};
  }
  return point;
}

// A ring around the point, so that a single pixel can be seen.
void mark_point(int x, int y, std::array<std::uint8_t, kPixels>& marks) {
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -3; dx <= 3; ++dx) {
      const int distance = std::max(std::abs(dx), std::abs(dy));
      if (distance < 2 && !(dx == 0 && dy == 0)) continue;
      const int px = x + dx;
      const int py = y + dy;
      if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) marks[static_cast<std::size_t>(py * kWidth + px)] = kFaultPoint;
    }
  }
}

void mark_route(const MazeSolution& way, std::array<std::uint8_t, kPixels>& marks) {
  int x = maze_frame::kBallStartX;
  int y = maze_frame::kBallStartY;
  marks[static_cast<std::size_t>(y * kWidth + x)] = kRoute;
  for (const unsigned char code : way.moves) {
    for (const BallWay& ball_way : kBallWays) {
      if (ball_way.code != code) continue;
      x += ball_way.dx;
      y += ball_way.dy;
    }
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) marks[static_cast<std::size_t>(y * kWidth + x)] = kRoute;
  }
}

// What one maze of the text comes to.
struct PartResult {
  std::string name;
  std::vector<MazeFileError> faults;  // lines counted in the whole text
  std::optional<ProvedMaze> proved;
};

PartResult check_part(const MazePart& part, bool shown, Answer& out) {
  PartResult result;
  const int offset = part.first_line - 1;
  MazeCheck check = check_maze(part.text);
  std::optional<MazeFile> drawn;
  if (auto* proved = std::get_if<ProvedMaze>(&check)) {
    result.name = trimmed_name(proved->file.maze.name);
    drawn = proved->file;
    result.proved = std::move(*proved);
  } else {
    const MazeFileError& error = std::get<MazeFileError>(check);
    result.faults.push_back({error.line > 0 ? error.line + offset : 0, error.what});
    auto read = read_maze_file(part.text);
    if (auto* file = std::get_if<MazeFile>(&read)) {
      drawn = std::move(*file);
    } else {
      drawn = readable_part(part.text, error);
    }
    if (drawn) result.name = trimmed_name(drawn->maze.name);
  }
  if (!shown) return result;
  Screen screen = graphics_screen();
  screen.set_colours(kColourMonitor.background_colour, kColourMonitor.palette_number);
  if (drawn) show_maze(screen, drawn->maze);
  const PictureView view = screen.picture();
  for (std::size_t i = 0; i < kPixels; ++i) out.picture[i] = view.pixels[i];
  for (std::size_t i = 0; i < out.palette.size() / 3; ++i) {
    out.palette[3 * i] = view.palette[i].r;
    out.palette[3 * i + 1] = view.palette[i].g;
    out.palette[3 * i + 2] = view.palette[i].b;
  }
  if (result.proved) mark_route(result.proved->way, out.marks);
  for (const MazeFileError& fault : result.faults) {
    if (drawn) {
      for (std::size_t op = 0; op < drawn->lines.size(); ++op) {
        if (drawn->lines[op] + offset == fault.line) mark_operation(*drawn, op, out.marks);
      }
    }
    if (auto point = named_point(fault.what)) mark_point(point->first, point->second, out.marks);
  }
  return result;
}

// The keys that play maze A of a game from the start to its goal: the
// colour monitor, the title, no instructions, the fastest level, maze A, and
// the shortest route.
std::string proof_replay(const std::vector<PartResult>& results) {
  std::vector<std::string> names;
  for (const PartResult& result : results) names.push_back(maze_hash(result.proved->file.maze));
  std::string text = replay_header_text(names);
  std::uint64_t read = 0;
  for (const KeyString& key : keys_to_first_maze()) text += replay_line({read++, key});
  for (const auto& [at, key] : solution_keys(results.front().proved->way, read)) text += replay_line({at, key});
  return text;
}

}  // namespace
}  // namespace tp

extern "C" {

// Checks the editor's whole text (one maze file, or several one after the
// other) and draws maze `shown` (from 0); the answer as JSON:
//   {"mazes": [{"first": 1, "last": 9, "name": "...", "ok": true, "steps": 90, "turns": 3,
//               "faults": [{"line": 4, "message": "..."}]}, ...],
//    "shown": 0, "replay": "the proof replay", "written": ["each maze as the program writes it", ...]}
// where the last two come only when every maze is proved.
EMSCRIPTEN_KEEPALIVE const char* tp_workshop_check(const char* text, int length, int shown) {
  using namespace tp;
  Answer& out = answer();
  out.picture.fill(0);
  out.marks.fill(kNoMark);
  const std::vector<MazePart> parts = maze_parts(std::string_view(text, static_cast<std::size_t>(length)));
  if (shown < 0 || static_cast<std::size_t>(shown) >= parts.size()) shown = static_cast<int>(parts.size()) - 1;
  std::vector<PartResult> results;
  bool all_proved = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    results.push_back(check_part(parts[i], static_cast<int>(i) == shown, out));
    all_proved = all_proved && results.back().proved;
  }
  std::string& json = out.json;
  json = "{\"mazes\":[";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const PartResult& result = results[i];
    if (i > 0) json += ',';
    json += "{\"first\":" + std::to_string(parts[i].first_line) + ",\"last\":" + std::to_string(parts[i].last_line) +
            ",\"name\":";
    json_string(json, result.name);
    json += ",\"ok\":";
    json += result.proved ? "true" : "false";
    if (result.proved) {
      json += ",\"steps\":" + std::to_string(result.proved->way.moves.size()) +
              ",\"turns\":" + std::to_string(result.proved->way.turns());
    }
    json += ",\"faults\":[";
    for (std::size_t f = 0; f < result.faults.size() && f < kMostFaults; ++f) {
      if (f > 0) json += ',';
      json += "{\"line\":" + std::to_string(result.faults[f].line) + ",\"message\":";
      json_string(json, result.faults[f].what);
      json += '}';
    }
    json += "]}";
  }
  json += "],\"shown\":" + std::to_string(shown);
  if (all_proved && parts.size() <= kMostReplayMazes) {
    json += ",\"replay\":";
    json_string(json, proof_replay(results));
    json += ",\"written\":[";
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (i > 0) json += ',';
      json_string(json, write_maze_file(results[i].proved->file.maze));
    }
    json += ']';
  }
  json += '}';
  return json.c_str();
}

// The ten mazes as starting points, each as --write-maze writes it:
//   [{"letter": "A", "name": "ROCKING HORSE", "text": "trundlepaths maze 1\n..."}, ...]
EMSCRIPTEN_KEEPALIVE const char* tp_workshop_catalogue() {
  using namespace tp;
  std::string& json = answer().json;
  json = "[";
  for (const MazeDescription& maze : maze_catalogue()) {
    if (json.size() > 1) json += ',';
    json += "{\"letter\":\"";
    json += maze.letter;
    json += "\",\"name\":";
    json_string(json, trimmed_name(maze.name));
    json += ",\"text\":";
    json_string(json, write_maze_file(maze));
    json += '}';
  }
  json += ']';
  return json.c_str();
}

// The shown maze's picture: 320 x 200 colour numbers of the game's four.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tp_workshop_picture() { return tp::answer().picture.data(); }

// What is marked on it: a number a pixel, 1 the faulty operation's pixels,
// 2 a ring around the point a fault names, 3 the shortest route.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tp_workshop_marks() { return tp::answer().marks.data(); }

// The game's four colours on a colour monitor: red, green and blue of each.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tp_workshop_palette() { return tp::answer().palette.data(); }
}
