// The maze workshop behind the page's editor, run in a worker of its own so
// that however heavy a maze is, the page never waits for it. The editor's
// text is examined as the command line examines it (every fault with its
// line, and the proof), and the maze the editor shows is drawn as the game
// shows it when the maze begins, with the faults and the shortest route
// marked on a layer of their own.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontend/maze_picture.h"
#include "frontend/menus.h"
#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "maze/maze_file.h"
#include "maze/maze_search.h"
#include "maze/maze_workshop.h"
#include "maze/show_maze.h"
#include "replay/replay_file.h"
#include "services/line_error.h"
#include "services/screen.h"

namespace tp {
namespace {

constexpr int kWidth = Screen::kGraphicsWidth;
constexpr int kHeight = Screen::kGraphicsHeight;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

// What a pixel of the marks layer shows; the page gives each its colour.
enum Mark : std::uint8_t { kNoMark = 0, kFaultOperation = 1, kFaultPoint = 2, kRoute = 3 };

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

// The pixels that one operation draws, in the drawing state the operations
// before it leave.
void mark_operation(const MazeFile& file, std::size_t op, std::array<std::uint8_t, kPixels>& marks) {
  Screen before = graphics_screen();
  MazeDescription earlier;
  earlier.operations.assign(file.maze.operations.begin(),
                            file.maze.operations.begin() + static_cast<std::ptrdiff_t>(op));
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

// What one maze of the text comes to.
struct PartResult {
  std::string name;
  std::vector<MazeFileError> faults;  // lines counted in the whole text
  std::size_t faults_untold = 0;
  MazeExamination examination;
};

PartResult check_part(const MazePart& part, bool shown, Answer& out) {
  PartResult result;
  const int offset = part.first_line - 1;
  result.examination = examine_maze(part.text);
  const MazeExamination& examination = result.examination;
  result.name = trimmed_name(examination.file.maze.name);
  for (const MazeFault& fault : examination.faults) {
    result.faults.push_back({fault.error.line > 0 ? fault.error.line + offset : 0, fault.error.what});
  }
  result.faults_untold = examination.faults_untold;
  if (!shown) return result;
  // The game's picture of the maze's start, and the marks the workshop
  // draws over it, which stand on a layer of their own here.
  // The operation on a fault's line is marked whole, under the point the
  // workshop marks.
  for (const MazeFault& fault : examination.faults) {
    for (std::size_t op = 0; op < examination.file.lines.size(); ++op) {
      if (examination.file.lines[op] == fault.error.line) mark_operation(examination.file, op, out.marks);
    }
  }
  const MazePicture game = maze_start_picture(examination, {.route = false, .marks = false});
  const MazePicture marked = maze_start_picture(examination);
  for (std::size_t i = 0; i < kPixels; ++i) {
    out.picture[i] = game.pixels[i];
    if (marked.pixels[i] == kRouteColour) out.marks[i] = kRoute;
    if (marked.pixels[i] == kFaultMarkColour) out.marks[i] = kFaultPoint;
  }
  for (std::size_t i = 0; i < out.palette.size() / 3; ++i) {
    out.palette[3 * i] = game.palette[i].r;
    out.palette[3 * i + 1] = game.palette[i].g;
    out.palette[3 * i + 2] = game.palette[i].b;
  }
  return result;
}

bool proved(const PartResult& result) {
  return result.examination.ok() && result.examination.way && result.examination.route;
}

// The keys that play maze A of a game from the start to its goal: the
// colour monitor, the title, no instructions, the fastest level, maze A, and
// the shortest route.
std::string proof_replay(const std::vector<PartResult>& results) {
  std::vector<std::string> names;
  for (const PartResult& result : results) names.push_back(maze_hash(result.examination.file.maze));
  std::string text = replay_header_text(names);
  std::uint64_t read = 0;
  for (const KeyString& key : keys_to_first_maze()) text += replay_line({read++, key});
  for (const auto& [at, key] : solution_keys(*results.front().examination.way, read)) text += replay_line({at, key});
  return text;
}

// A replay read for the page, so that a long one never reaches the game's
// own memory, which would keep whatever it took: its keys as three lists
// (the reads, each key's bytes one after the other, and where each key
// ends) and the mazes it names, one space between them.
struct ReadReplay {
  std::string refusal;
  std::vector<double> reads;
  std::vector<std::uint32_t> key_ends;
  std::string key_bytes;
  std::string mazes;
};

ReadReplay& read_replay_answer() {
  static ReadReplay the_replay;
  return the_replay;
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
    all_proved = all_proved && proved(results.back());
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
    json += proved(result) ? "true" : "false";
    if (proved(result)) {
      json += ",\"steps\":" + std::to_string(result.examination.route->steps) +
              ",\"turns\":" + std::to_string(result.examination.route->turns);
    }
    json += ",\"untold\":" + std::to_string(result.faults_untold);
    json += ",\"faults\":[";
    for (std::size_t f = 0; f < result.faults.size(); ++f) {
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
      json_string(json, write_maze_file(results[i].examination.file.maze));
    }
    json += ']';
  }
  json += '}';
  return json.c_str();
}

// Proves a maze file of one's own as the game does before it plays it, for
// the page, which must not wait on its own thread for heavy mazes: the line
// that refuses it, or null; then tp_workshop_proved_name() is the name a
// recording gives the maze.
EMSCRIPTEN_KEEPALIVE const char* tp_workshop_prove_maze(const char* file_name, const char* text, int length) {
  using namespace tp;
  std::string& said = answer().json;
  auto checked = check_own_maze(file_name, std::string_view(text, static_cast<std::size_t>(length)));
  if (auto* proved = std::get_if<ProvedMaze>(&checked)) {
    said = maze_hash(proved->file.maze);
    return nullptr;
  }
  said = std::get<std::string>(std::move(checked));
  return said.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* tp_workshop_proved_name() { return tp::answer().json.c_str(); }

// Reads a replay file's text as the game does: the line that refuses it,
// or null, and then the lists below hold it.
EMSCRIPTEN_KEEPALIVE const char* tp_workshop_read_replay(const char* text, int length) {
  using namespace tp;
  ReadReplay& out = read_replay_answer();
  out = ReadReplay{};
  auto parsed = read_replay(std::string_view(text, static_cast<std::size_t>(length)));
  if (auto* error = std::get_if<ReplayError>(&parsed)) {
    out.refusal = line_error_words("", *error);
    return out.refusal.c_str();
  }
  const ReplayText& replay = std::get<ReplayText>(parsed);
  out.reads.reserve(replay.entries.size());
  out.key_ends.reserve(replay.entries.size());
  for (const ReplayEntry& entry : replay.entries) {
    out.reads.push_back(static_cast<double>(entry.read));
    out.key_bytes += entry.key;
    out.key_ends.push_back(static_cast<std::uint32_t>(out.key_bytes.size()));
  }
  for (const std::string& maze : replay.mazes) out.mazes += (out.mazes.empty() ? "" : " ") + maze;
  return nullptr;
}

EMSCRIPTEN_KEEPALIVE int tp_workshop_replay_keys() { return static_cast<int>(tp::read_replay_answer().reads.size()); }
EMSCRIPTEN_KEEPALIVE const double* tp_workshop_replay_reads() { return tp::read_replay_answer().reads.data(); }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* tp_workshop_replay_key_ends() {
  return tp::read_replay_answer().key_ends.data();
}
EMSCRIPTEN_KEEPALIVE const char* tp_workshop_replay_key_bytes() { return tp::read_replay_answer().key_bytes.data(); }
EMSCRIPTEN_KEEPALIVE const char* tp_workshop_replay_mazes() { return tp::read_replay_answer().mazes.c_str(); }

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
