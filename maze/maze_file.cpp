#include "maze/maze_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "services/font.h"
#include "services/quoted_text.h"
#include "services/screen.h"

namespace tp {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text and lives only as long as that text does.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    // Blanks at the end of the text leave start at the end, and this test keeps them from adding
    // an empty word.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Whether a line is UTF-8 text: well-formed sequences and no NUL.
bool is_utf8(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const auto c = static_cast<unsigned char>(line[i]);
    int follow = 0;
    unsigned int code = 0;
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte tells how many bytes follow and gives the top bits of the code. C0 and C1 are
    // left out because they could only begin over-long forms.
    if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
      code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
      code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
      code = c & 0x07u;
    } else {
      return false;
    }
    // The last byte of the sequence is at i + follow and must still be inside the line, or the
    // loop below would read past its end.
    if (i + static_cast<std::size_t>(follow) >= line.size()) return false;
    for (int k = 1; k <= follow; ++k) {
      const auto f = static_cast<unsigned char>(line[i + static_cast<std::size_t>(k)]);
      if ((f & 0xC0u) != 0x80u) return false;
      // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233.
      code = (code << 6) | (f & 0x3Fu);
    }
    // Over-long forms, surrogates and codes past the last one are not UTF-8.
    const unsigned int least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[follow] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += static_cast<std::size_t>(follow) + 1;
  }
  return true;
}

bool font_can_show(char c) {
  const auto code = static_cast<unsigned char>(c);
  // The blank is let through before the glyph test, which takes a glyph without a single set pixel
  // as one the font lacks.
  if (c == ' ') return true;
  if (code < 0x21 || code > 0x7E) return false;
  const Glyph& glyph = glyph_for(code);
  return std::any_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row != 0; });
}

// A whole number as the file writes it: an optional minus and digits.
std::optional<long> whole_number(std::string_view word) {
  // A lone "-" keeps i at 0 and then fails the digit test; an empty word is caught by the next
  // line. A leading plus is refused too.
  std::size_t i = word.size() > 1 && word[0] == '-' ? 1 : 0;
  if (i == word.size()) return std::nullopt;
  long value = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return std::nullopt;
    // Anything past this is far off the screen; the exact size does not matter.
    if (value < 1'000'000) value = value * 10 + (word[i] - '0');
  }
  // The value never goes beyond 9,999,999 either way, so read_operation can narrow it to int.
  // Later digits are checked but dropped: 12345678 reads as 1234567, still far outside every range
  // tested.
  return word[0] == '-' ? -value : value;
}

// count and optional_count are the fewest and the most numbers accepted, so they are equal unless
// an argument may be left out.
struct OperationForm {
  std::string_view word;
  OperationKind kind;
  std::string_view arguments;  // as the message names them
  std::size_t count;
  std::size_t optional_count;  // also read: plot_point's colour
};

// The zeros for draw_path are not used, since read_operation handles that kind before it counts
// words. A new kind needs a row here and a case in both switches, in read_operation and
// write_maze_file.
constexpr OperationForm kForms[] = {
    {"fill_box", OperationKind::fill_box, "X1 Y1 X2 Y2 COLOUR", 5, 5},
    {"draw_box", OperationKind::draw_box, "X1 Y1 X2 Y2 COLOUR", 5, 5},
    {"draw_line", OperationKind::draw_line, "X1 Y1 X2 Y2 COLOUR", 5, 5},
    {"plot_point", OperationKind::plot_point, "X Y", 2, 3},
    {"draw_circle", OperationKind::draw_circle, "X Y RADIUS COLOUR", 4, 4},
    {"draw_path", OperationKind::draw_path, "a path string", 0, 0},
};

std::string_view word_of(OperationKind kind) {
  for (const OperationForm& form : kForms)
    if (form.kind == kind) return form.word;
  return "?";
}

constexpr int kLargestColour = 3;
constexpr int kLargestRadius = Screen::kGraphicsWidth;

// Reads one operation's arguments; the error is the line's message.
std::variant<MazeOperation, std::string> read_operation(const OperationForm& form, std::string_view rest) {
  if (form.kind == OperationKind::draw_path) {
    const std::string_view path = trimmed(rest);
    if (path.empty()) return std::string("draw_path without a path string");
    std::string text(path);
    std::replace(text.begin(), text.end(), '\t', ' ');
    PathResult parsed = parse_path(text);
    if (!parsed.ok()) {
      return "path string " + quoted(text) + ": " + parsed.error->what + " at character " +
             std::to_string(parsed.error->position + 1);
    }
    MazeOperation op = ops::draw_path(text);
    op.commands = std::move(parsed.commands);
    return op;
  }
  const std::vector<std::string_view> words = words_of(rest);
  if (words.size() < form.count || words.size() > form.optional_count) {
    return std::string(form.word) + " takes " + std::string(form.arguments) + ": " + std::to_string(words.size()) +
           (words.size() == 1 ? " number" : " numbers") + " given";
  }
  std::vector<int> numbers;
  for (std::string_view word : words) {
    const auto number = whole_number(word);
    if (!number) return quoted(word) + " is not a whole number";
    numbers.push_back(static_cast<int>(*number));
  }
  auto point = [&](std::size_t at) -> std::optional<std::string> {
    const int x = numbers[at];
    const int y = numbers[at + 1];
    if (x < 0 || x >= Screen::kGraphicsWidth || y < 0 || y >= Screen::kGraphicsHeight) {
      return "(" + std::to_string(x) + "," + std::to_string(y) + ") is not on the screen (x 0-319, y 0-199)";
    }
    return std::nullopt;
  };
  auto colour = [&](std::size_t at) -> std::optional<std::string> {
    if (numbers[at] < 0 || numbers[at] > kLargestColour) {
      return "colour " + std::to_string(numbers[at]) + ": the colours are 0 to 3";
    }
    return std::nullopt;
  };
  std::optional<std::string> wrong;
  switch (form.kind) {
    case OperationKind::fill_box:
    case OperationKind::draw_box:
    case OperationKind::draw_line:
      if ((wrong = point(0)) || (wrong = point(2)) || (wrong = colour(4))) return *wrong;
      return MazeOperation{form.kind, numbers[0], numbers[1], numbers[2], numbers[3], 0, numbers[4], {}, {}};
    case OperationKind::plot_point: {
      if ((wrong = point(0)) || (numbers.size() == 3 && (wrong = colour(2)))) return *wrong;
      // A colour given is kept, for the maze rules to refuse unless it is
      // the default colour itself.
      MazeOperation op = ops::plot_point(numbers[0], numbers[1]);
      if (numbers.size() == 3) op.colour = numbers[2];
      return op;
    }
    case OperationKind::draw_circle:
      if ((wrong = point(0)) || (wrong = colour(3))) return *wrong;
      if (numbers[2] < 0 || numbers[2] > kLargestRadius) {
        return "radius " + std::to_string(numbers[2]) + ": a radius is 0 to " + std::to_string(kLargestRadius);
      }
      return ops::draw_circle(numbers[0], numbers[1], numbers[2], numbers[3]);
    case OperationKind::draw_path: break;
  }
  return std::string("unreadable operation");
}

}  // namespace

// Letter and number are not part of the written text, so a maze keeps its hash wherever it stands
// in a list.
std::string maze_hash(const MazeDescription& maze) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : write_maze_file(maze)) {
    // Without the cast, a char above 127 would be negative where char is signed, and the hash
    // would differ between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Filled from the right, lowest four bits first, so leading zeros stay and the text always has
  // 16 digits.
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kDigits[hash & 0xF];
  return text;
}

std::vector<std::string> maze_names(const std::vector<MazeDescription>& mazes) {
  std::vector<std::string> names;
  for (const MazeDescription& maze : mazes) names.push_back(maze_hash(maze));
  return names;
}

// A longer name comes back whole, not cut. "FIRST STEPS" has 11 characters and gets 7 blanks.
std::string padded_maze_name(std::string_view name) {
  std::string padded(name);
  if (padded.size() < kLongestMazeName) padded.resize(kLongestMazeName, ' ');
  return padded;
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line (from 1) of the first CR that ends a line alone, or 0.
int line_ended_by_cr_alone(std::string_view text) {
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return line;
  }
  return 0;
}

// One character of a well-formed UTF-8 line: its bytes and its code.
struct Character {
  std::string_view bytes;
  char32_t code = 0;
};

std::vector<Character> characters_of(std::string_view text) {
  std::vector<Character> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = lead & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    characters.push_back({text.substr(i, length), code});
    i += length;
  }
  return characters;
}

std::string code_text(char32_t code) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Four digits at least, as the code charts write them.
  std::string digits;
  for (char32_t rest = code; rest != 0 || digits.size() < 4; rest >>= 4) digits.insert(digits.begin(), kDigits[rest & 0xF]);
  return "U+" + digits;
}

// Where '#' ends a name that meant to hold it: a comment on the name's line
// starts with "# " or stands at the end, so "name DOOR #2" is a name cut short.
bool name_cut_by_comment(std::string_view line) {
  const std::size_t hash = line.find('#');
  if (hash == std::string_view::npos) return false;
  const bool blank_before = hash > 0 && is_blank(line[hash - 1]);
  const bool blank_after = hash + 1 == line.size() || is_blank(line[hash + 1]);
  return !blank_before || !blank_after;
}

}  // namespace

MazeFileError maze_file_too_large() {
  return MazeFileError{0, "larger than " + std::to_string(kLongestMazeFile >> 10) + " KB: no maze is"};
}

MazeReading read_maze_text(std::string_view text) {
  MazeReading reading;
  MazeFile& file = reading.file;
  auto fault = [&](int line, std::string what) { reading.faults.push_back(MazeFileError{line, std::move(what)}); };
  // A line lost to the maze: the maze the file means is not the one read.
  auto lost = [&](int line, std::string what) {
    fault(line, std::move(what));
    reading.maze_whole = false;
  };
  if (text.size() > kLongestMazeFile) {
    lost(0, maze_file_too_large().what);
    return reading;
  }
  // Notepad and others begin a UTF-8 file with a byte order mark; it is no
  // part of the first line.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  if (const int line = line_ended_by_cr_alone(text)) {
    lost(line, "this line ends in a CR alone, as old Macintosh files end lines: a maze file's lines end in LF or CR LF");
    return reading;
  }
  enum class Next { header, name, operations } next = Next::header;
  int line_number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!is_utf8(line)) {
      lost(line_number, "not UTF-8 text");
      // Without its first line the file is nothing to read on.
      if (next == Next::header) return reading;
      continue;
    }
    const std::string_view item = trimmed(line.substr(0, line.find('#')));
    if (item.empty()) continue;
    file.last_line = line_number;
    const std::vector<std::string_view> words = words_of(item);
    const std::string_view first = words.front();
    const std::string_view rest = item.substr(first.size());

    if (next == Next::header) {
      // A file that does not say it is a maze, or of a version not known,
      // is read no further: its lines would mean nothing or something else.
      if (words.size() != 3 || words[0] != "trundlepaths" || words[1] != "maze") {
        lost(line_number, "not a maze file: the first line must be \"" + std::string(kMazeFileHeader) + "\"");
        return reading;
      }
      if (words[2] != std::to_string(kMazeFileVersion)) {
        lost(line_number, "maze file version " + quoted(words[2]) + " is not known: this program reads version " +
                               std::to_string(kMazeFileVersion));
        return reading;
      }
      next = Next::name;
      continue;
    }
    if (next == Next::name) {
      next = Next::operations;
      if (first != "name") {
        fault(line_number, "the maze's name must come next, as: name THE NAME");
        // The line is read on as the operation it may be.
      } else {
        file.name_line = line_number;
        const std::string_view name = trimmed(rest);
        const std::vector<Character> characters = characters_of(name);
        if (name.empty()) {
          fault(line_number, "the name is empty: a name has 1 to 18 characters");
        } else if (name_cut_by_comment(trimmed(line))) {
          fault(line_number, "the name stops at '#', which starts a comment, so it reads " + quoted(name) +
                                 ": a name cannot hold '#'");
        }
        if (characters.size() > kLongestMazeName) {
          fault(line_number,
                "the name has " + std::to_string(characters.size()) + " characters: a name has 1 to 18");
        }
        std::vector<char32_t> told;
        for (const Character& c : characters) {
          const bool shown = c.code < 0x80 && font_can_show(static_cast<char>(c.code));
          if (shown || std::find(told.begin(), told.end(), c.code) != told.end()) continue;
          told.push_back(c.code);
          fault(line_number, quoted(c.bytes) + " (" + code_text(c.code) + ") is not in the game's font");
        }
        file.maze.name = padded_maze_name(name);
        continue;
      }
    }
    if (first == "name") {
      fault(line_number, "the name is given twice");
      continue;
    }
    const OperationForm* form = nullptr;
    for (const OperationForm& f : kForms)
      if (f.word == first) form = &f;
    if (!form) {
      lost(line_number, "unknown operation " + quoted(first) +
                             ": the operations are fill_box, draw_box, draw_line, plot_point, draw_circle and draw_path");
      continue;
    }
    auto op = read_operation(*form, rest);
    if (auto* wrong = std::get_if<std::string>(&op)) {
      lost(line_number, *wrong);
      continue;
    }
    file.maze.operations.push_back(std::get<MazeOperation>(std::move(op)));
    file.lines.push_back(line_number);
  }
  if (next == Next::header) {
    lost(std::max(line_number, 1), "empty: a maze file begins \"" + std::string(kMazeFileHeader) + "\"");
  } else if (next == Next::name) {
    lost(std::max(line_number, 1), "no name: the line after the first must be: name THE NAME");
  }
  return reading;
}

std::variant<MazeFile, MazeFileError> read_maze_file(std::string_view text) {
  MazeReading reading = read_maze_text(text);
  if (!reading.faults.empty()) return reading.faults.front();
  return std::move(reading.file);
}

std::string write_maze_file(const MazeDescription& maze) {
  std::string text(kMazeFileHeader);
  text += "\nname ";
  // The padding is left off, and read_maze_file puts it back.
  text += trimmed(maze.name);
  text += '\n';
  auto numbers = [&](std::initializer_list<int> values) {
    for (int v : values) {
      text += ' ';
      text += std::to_string(v);
    }
  };
  for (const MazeOperation& op : maze.operations) {
    text += word_of(op.kind);
    switch (op.kind) {
      case OperationKind::fill_box:
      case OperationKind::draw_box:
      case OperationKind::draw_line: numbers({op.x1, op.y1, op.x2, op.y2, op.colour}); break;
      case OperationKind::plot_point:
        numbers({op.x1, op.y1});
        // The default colour is left out even if the file gave it, so both spellings give the same
        // text and the same hash.
        if (op.colour != Screen::kDefaultColour) numbers({op.colour});
        break;
      case OperationKind::draw_circle: numbers({op.x1, op.y1, op.radius, op.colour}); break;
      case OperationKind::draw_path:
        text += ' ';
        // Blanks inside the path string are written as they stand.
        text += trimmed(op.path);
        break;
    }
    text += '\n';
  }
  return text;
}

}  // namespace tp
