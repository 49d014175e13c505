#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "app/help_words.h"
#include "app/version.h"
#include "maze/maze_catalogue.h"
#include "platform/sdl/window_settings.h"
#include "services/quoted_text.h"

namespace tp {
namespace {

// Longer than any run anyone will wait for, and far inside the clock's range.
constexpr double kLongestMaxTime = 1e9;

// What only a window has: a run without one would quietly ignore them.
constexpr std::string_view kWindowOnly[] = {"--fullscreen", "--integer-scale", "--volume",
                                            "--mute",       "--no-focus-pause", "--no-settings",
                                            "--no-records", "--pace"};

// One option as the parser sees it. The name includes its dashes and must match exactly;
// takes_value decides whether the parser fetches a value or refuses one, so a flag's function can
// ignore its second argument.
struct OptionRule {
  std::string_view name;
  bool takes_value;
  // Applies the option; returns an error line or nothing.
  std::function<std::optional<std::string>(Options&, std::string_view value)> apply;
};

// Refuses an empty name, as from "--record=", so that a path that is set is never empty. The name
// is passed in only for the error line.
std::optional<std::string> set_path(std::optional<std::string>& target, std::string_view name,
                                    std::string_view value) {
  if (value.empty()) return "option " + quoted(name) + " needs a file name";
  target = std::string(value);
  return std::nullopt;
}

// The number must fill the whole value: "50%" stops the reading before the end and is refused, as
// are "+50", which from_chars does not accept, and an empty value. A number too large for an int
// comes back as an error, and 101 fails the range check. The option is stored only after these
// checks, so a refused value leaves it unset.
std::optional<std::string> set_volume(Options& options, std::string_view value) {
  int volume = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), volume);
  if (error != std::errc{} || end != value.data() + value.size() || volume < 0 ||
      volume > WindowSettings::kMostVolume) {
    return "option '--volume' takes a whole number from 0 to " + std::to_string(WindowSettings::kMostVolume) +
           ", not " + quoted(value);
  }
  options.volume = volume;
  return std::nullopt;
}

std::optional<std::string> set_present(Options& options, std::string_view value) {
  const auto way = present_way_named(value);
  if (!way) return "option '--present' takes 'surface' or 'renderer', not " + quoted(value);
  options.present = *way;
  return std::nullopt;
}

std::optional<std::string> set_pace(Options& options, std::string_view value) {
  int percent = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), percent);
  if (error != std::errc{} || end != value.data() + value.size() || percent < pace::kSlowest ||
      percent > pace::kFull) {
    return "option '--pace' takes a whole number from " + std::to_string(pace::kSlowest) + " to " +
           std::to_string(pace::kFull) + ", not " + quoted(value);
  }
  options.pace = percent;
  return std::nullopt;
}

std::optional<std::string> set_palette(Options& options, std::string_view value) {
  const auto palette = palette_named(value);
  if (!palette) return "option '--palette' takes game, contrast, redgreen or blueyellow, not " + quoted(value);
  options.palette = *palette;
  return std::nullopt;
}

// Takes fractions and exponents, so "0.5" and "1e3" are both good. from_chars also reads "inf" and
// "nan" as numbers; nan would slip through the two range comparisons, which are false for it, and
// so isfinite has to be asked as well.
std::optional<std::string> set_max_time(Options& options, std::string_view value) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  if (error != std::errc{} || end != value.data() + value.size() || !std::isfinite(seconds) || seconds <= 0 ||
      seconds > kLongestMaxTime) {
    return "option '--max-time' takes a number of seconds greater than 0, not " + quoted(value);
  }
  options.max_time_seconds = seconds;
  return std::nullopt;
}

// The form of set_path for options that may be repeated: each call adds to the end, so the files
// stay in the order of the command line.
std::optional<std::string> add_path(std::vector<std::string>& paths, std::string_view name, std::string_view value) {
  if (value.empty()) return "option " + quoted(name) + " needs a file name";
  paths.emplace_back(value);
  return std::nullopt;
}

// Either case is taken and the capital is stored, so "c" gives 'C' and later code has one form to
// deal with. The size is tested first, which keeps value[0] from being read when the value is
// empty. The casts are needed because toupper is undefined for a negative char, which a byte of a
// non-ASCII letter can be.
std::optional<std::string> set_maze_letter(Options& options, std::string_view value) {
  if (value.size() != 1 || std::toupper(static_cast<unsigned char>(value[0])) < 'A' ||
      std::toupper(static_cast<unsigned char>(value[0])) > 'J') {
    return "option '--write-maze' takes a maze letter from A to J, not " + quoted(value);
  }
  options.write_maze_letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  return std::nullopt;
}

// Options that may be given more than once, each adding a file.
constexpr std::string_view kRepeatable[] = {"--maze", "--check-maze"};
// The maze commands play no game and take no other option, but
// --solve-maze its --record.
constexpr std::string_view kMazeCommands[] = {"--check-maze", "--write-maze", "--solve-maze"};

// Cannot fail; it returns the empty error so that a flag's rule is a single expression of the type
// that apply wants.
std::optional<std::string> set_flag(bool& flag) {
  flag = true;
  return std::nullopt;
}

const std::vector<OptionRule>& option_rules() {
  static const std::vector<OptionRule> rules = {
      {"--help", false, [](Options& o, std::string_view) { return set_flag(o.help); }},
      {"-h", false, [](Options& o, std::string_view) { return set_flag(o.help); }},
      {"--version", false, [](Options& o, std::string_view) { return set_flag(o.version); }},
      {"-V", false, [](Options& o, std::string_view) { return set_flag(o.version); }},
      {"--fullscreen", false, [](Options& o, std::string_view) { return set_flag(o.fullscreen); }},
      {"--integer-scale", false, [](Options& o, std::string_view) { return set_flag(o.integer_scale); }},
      {"--volume", true, set_volume},
      {"--mute", false, [](Options& o, std::string_view) { return set_flag(o.mute); }},
      {"--no-focus-pause", false, [](Options& o, std::string_view) { return set_flag(o.no_focus_pause); }},
      {"--no-settings", false, [](Options& o, std::string_view) { return set_flag(o.no_settings); }},
      {"--monochrome", false, [](Options& o, std::string_view) { return set_flag(o.monochrome); }},
      {"--present", true, set_present},
      {"--palette", true, set_palette},
      {"--pace", true, set_pace},
      {"--maze", true, [](Options& o, std::string_view v) { return add_path(o.maze_paths, "--maze", v); }},
      {"--check-maze", true,
       [](Options& o, std::string_view v) { return add_path(o.check_maze_paths, "--check-maze", v); }},
      {"--picture", true,
       [](Options& o, std::string_view v) { return set_path(o.maze_picture_path, "--picture", v); }},
      {"--write-maze", true, set_maze_letter},
      {"--solve-maze", true,
       [](Options& o, std::string_view v) { return set_path(o.solve_maze_path, "--solve-maze", v); }},
      {"--record", true, [](Options& o, std::string_view v) { return set_path(o.record_path, "--record", v); }},
      {"--replay", true, [](Options& o, std::string_view v) { return set_path(o.replay_path, "--replay", v); }},
      {"--headless", false, [](Options& o, std::string_view) { return set_flag(o.headless); }},
      {"--screenshot", true,
       [](Options& o, std::string_view v) { return set_path(o.screenshot_path, "--screenshot", v); }},
      {"--wav", true, [](Options& o, std::string_view v) { return set_path(o.wav_path, "--wav", v); }},
      {"--max-time", true, set_max_time},
      {"--verify", false, [](Options& o, std::string_view) { return set_flag(o.verify); }},
      {"--json", false, [](Options& o, std::string_view) { return set_flag(o.json); }},
      {"--records", false, [](Options& o, std::string_view) { return set_flag(o.records); }},
      {"--no-records", false, [](Options& o, std::string_view) { return set_flag(o.no_records); }},
  };
  return rules;
}

// Compares whole names, so a shortened "--vol" is unknown. Gives null when no rule has the name.
const OptionRule* find_rule(std::string_view name) {
  for (const OptionRule& rule : option_rules()) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// Options that only mean something together with others.
std::optional<std::string> check_combination(const Options& options, const std::set<std::string_view>& given) {
  for (std::string_view command : kMazeCommands) {
    if (!given.contains(command)) continue;
    // --solve-maze takes its --record, --check-maze its --picture.
    const std::string_view partner = command == "--solve-maze"   ? "--record"
                                     : command == "--check-maze" ? "--picture"
                                                                 : "";
    for (std::string_view other : given) {
      if (other == command || other == partner) continue;
      return "option " + quoted(command) + " takes no other option but " +
             (command == "--solve-maze"   ? std::string("'--record'")
              : command == "--check-maze" ? std::string("more of itself and '--picture'")
                                          : std::string("more of itself")) +
             ", not " + quoted(other);
    }
  }
  if (options.verify) {
    for (std::string_view other : given) {
      if (other != "--verify" && other != "--json" && other != "--maze") {
        return "option '--verify' takes no other option but '--json' and '--maze', not " + quoted(other);
      }
    }
    if (options.verify_paths.empty()) return std::string("option '--verify' needs the replay files to verify");
  }
  if (options.json && !options.verify) return std::string("option '--json' works only with '--verify'");
  if (options.records && given.size() > 1) {
    for (std::string_view other : given) {
      if (other != "--records") return "option '--records' takes no other option, not " + quoted(other);
    }
  }
  if (options.maze_picture_path && options.check_maze_paths.size() != 1) {
    return options.check_maze_paths.empty()
               ? std::string("option '--picture' needs '--check-maze FILE' for the maze it draws")
               : "option '--picture' draws one maze, but '--check-maze' is given " +
                     std::to_string(options.check_maze_paths.size()) + " files";
  }
  if (options.solve_maze_path && !options.record_path) {
    return "option '--solve-maze' needs '--record FILE' for the replay it writes";
  }
  if (options.maze_paths.size() > kMostOwnMazes) {
    return "option '--maze' is given " + std::to_string(options.maze_paths.size()) + " times: a game has 1 to " +
           std::to_string(kMostOwnMazes) + " mazes";
  }
  if (!options.headless) {
    for (std::string_view name : {"--screenshot", "--wav", "--max-time"}) {
      if (given.contains(name)) return "option " + quoted(name) + " works only with '--headless'";
    }
  }
  if (options.headless) {
    for (std::string_view name : kWindowOnly) {
      if (given.contains(name)) return "option " + quoted(name) + " does nothing with '--headless'";
    }
  }
  if (options.mute && options.volume) return "option '--volume' does nothing with '--mute'";
  const std::optional<std::string>* outputs[] = {&options.record_path, &options.screenshot_path, &options.wav_path};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
      if (*outputs[i] && *outputs[j] && **outputs[i] == **outputs[j]) {
        return "two outputs would both be written to " + quoted_path(**outputs[i]);
      }
    }
  }
  if (options.record_path && options.replay_path && *options.record_path == *options.replay_path) {
    return "the recording would overwrite the replay " + quoted_path(*options.replay_path);
  }
  return std::nullopt;
}

// A word that names a file is shown as a path is, its folders parted as the
// system parts them (a dropped file's backslashes on Windows, not doubled).
std::string quoted_word(std::string_view arg) {
  return arg.find_first_of("/\\") != std::string_view::npos ? quoted_path(arg) : quoted(arg);
}

// A maze file's name, as a file manager or a drop on the program gives it.
bool names_a_maze_file(std::string_view arg) {
  constexpr std::string_view kEnding = ".maze";
  if (arg.size() <= kEnding.size() || arg.starts_with("-")) return false;
  const std::string_view ending = arg.substr(arg.size() - kEnding.size());
  return std::equal(ending.begin(), ending.end(), kEnding.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// After --help or --version the rest of the line is not read as options,
// but a word that is no option is refused as it is anywhere else.
std::optional<OptionError> stray_word_after(std::span<const std::string_view> rest) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string_view arg = rest[i];
    if (!arg.starts_with("-") || arg == "-") return OptionError{"unexpected argument " + quoted_word(arg)};
    const OptionRule* rule = find_rule(arg);
    if (rule != nullptr && rule->takes_value) ++i;  // its value
  }
  return std::nullopt;
}

}  // namespace

std::variant<Options, OptionError> parse_options(std::span<const std::string_view> args) {
  Options options;
  // A maze file alone on the line plays it, as --maze does.
  if (args.size() == 1 && names_a_maze_file(args[0])) {
    options.maze_paths.emplace_back(args[0]);
    return options;
  }
  std::set<std::string_view> given;
  // Right after '--check-maze FILE', more files may follow, as a shell's
  // pattern gives them: "--check-maze mazes/*.maze".
  bool checking_files = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (checking_files && !arg.starts_with("-")) {
      options.check_maze_paths.emplace_back(arg);
      continue;
    }
    checking_files = false;
    if (arg.starts_with("--")) {
      if (const auto equals = arg.find('='); equals != std::string_view::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
      }
    } else if (!arg.starts_with("-") || arg == "-") {
      // Only --verify takes files of its own after it.
      if (!options.verify) return OptionError{"unexpected argument " + quoted_word(arg)};
      options.verify_paths.emplace_back(arg);
      continue;
    }
    const OptionRule* rule = find_rule(name);
    if (rule == nullptr) return OptionError{"unknown option " + quoted(name)};
    if (!rule->takes_value && value) return OptionError{"option " + quoted(name) + " takes no value"};
    if (rule->takes_value && !value) {
      if (i + 1 >= args.size()) return OptionError{"option " + quoted(name) + " needs a value"};
      value = args[++i];
    }
    const bool repeatable = std::find(std::begin(kRepeatable), std::end(kRepeatable), rule->name) != std::end(kRepeatable);
    if (!given.insert(rule->name).second && !repeatable) {
      return OptionError{"option " + quoted(name) + " is given twice"};
    }
    if (auto error = rule->apply(options, value.value_or(""))) return OptionError{*error};
    checking_files = rule->name == "--check-maze";
    // As usual, help and version answer at once, whatever options follow.
    if (options.help || options.version) {
      if (auto stray = stray_word_after(args.subspan(i + 1))) return *stray;
      return options;
    }
  }
  if (auto error = check_combination(options, given)) return OptionError{*error};
  return options;
}

std::string version_text() { return "trundlepaths " + std::string(kVersion) + "\n"; }

std::string usage_hint() { return "Try 'trundlepaths --help' for more information.\n"; }

std::string usage_text() {
  return "Usage: trundlepaths [OPTION]...\n"
         "  or:  trundlepaths FILE.maze\n"
         "Play TRUNDLEPATHS, the maze game. Without options the game opens in a window;\n"
         "a maze file alone plays that maze, as --maze FILE does.\n"
         "\n"
         "Window:\n"
         "      --fullscreen         fill the whole screen\n"
         "      --integer-scale      enlarge the picture by whole numbers only\n"
         "      --volume N           sound volume, 0 to 100\n"
         "      --mute               no sound\n"
         "      --no-focus-pause     play on while the window does not have the focus\n"
         "      --no-settings        neither read nor write the settings file\n"
         "      --monochrome         act as a machine with a monochrome-only display\n"
         "      --present WAY        show the picture through the window 'surface' or the\n"
         "                           graphics 'renderer' (default: chosen by itself)\n"
         "      --pace PERCENT       in play, the game's clock at this share of real time,\n"
         "                           25 to 100 (default 100): a slower ball and beeps;\n"
         "                           the questions, menus and tunes keep their pace\n"
         "      --palette NAME       the maze screens' colours: game (the default),\n"
         "                           contrast, redgreen (for protanopia and deuteranopia)\n"
         "                           or blueyellow (for tritanopia); Alt+C steps through\n"
         "                           them; with --headless, the screenshot's colours\n"
         "\n"
         "Keys:\n"
         "      --record FILE        write every key the game reads to FILE, which must\n"
         "                           not exist yet\n"
         "      --replay FILE        play the keys of a recording back; in a window the\n"
         "                           keyboard takes over when they run out\n"
         "      --verify RUN...      run each replay without a window and tell its mazes,\n"
         "                           level, score, rating, game time and reads, and\n"
         "                           whether the result it claims holds; exit 0 when all\n"
         "                           do; a replay of mazes of one's own is run with the\n"
         "                           files of --maze that it names\n"
         "      --json               with --verify: one JSON object a line\n"
         "\n"
         "Records:\n"
         "      --records            print the best run kept for every maze and level\n"
         "      --no-records         keep no records of this run's games\n"
         "\n"
         "Mazes of one's own:\n"
         "      --maze FILE          play the maze of FILE in place of the ten; given 1 to\n"
         "                           10 times, the mazes come under A, B, ... in that\n"
         "                           order and Z plays them all; each is checked first\n"
         "      --check-maze FILE... check maze files and prove each can be finished;\n"
         "                           a line for each good FILE, every fault (up to 20)\n"
         "                           of a bad one with its line; exit 0 when all are good\n"
         "      --picture OUT.png    with --check-maze FILE: the maze as the game draws\n"
         "                           it, refused or not, with its faults and its\n"
         "                           shortest route marked\n"
         "      --write-maze LETTER  write one of the ten mazes, A to J, as a maze file\n"
         "      --solve-maze FILE    with --record OUT: write a replay that plays the maze\n"
         "                           of FILE from the start to a perfect rating\n"
         "\n"
         "Without a window:\n"
         "      --headless           run on a virtual clock as fast as possible, with no\n"
         "                           window, no sound and no settings; the run stops when\n"
         "                           the game waits for a key that nothing will give\n"
         "      --screenshot FILE    with --headless: save the last picture as a PNG\n"
         "      --wav FILE           with --headless: save the run's sound as a WAV file\n"
         "      --max-time SECONDS   with --headless: stop after this much game time\n"
         "                           (default 3600)\n"
         "\n"
         "  -h, --help               show this help and exit\n"
         "  -V, --version            show the version and exit\n"
         "\n"
         "The game's keys:\n"
         "  cursor keys (or H P K M)  steer the ball up, down, left and right\n"
         "  Q or q                    quit the maze\n"
         "  Y, N                      answer the questions\n"
         "  A-E                       choose the level: NOVICE to EXPERT\n"
         "  A-J, Z                    choose a maze, or Z for the multi-level game\n"
         "                            (A, B, ... for mazes of one's own)\n"
         "\n"
         "The window's keys (the game never sees them):\n"
         "  Alt+Enter                 fullscreen on and off\n"
         "  Alt+P                     pause and go on (the game also stands still while\n"
         "                            its window does not have the focus)\n"
         "  Alt+M                     sound off and on\n"
         "  Alt+Plus, Alt+Minus       volume up and down by 10\n"
         "  Alt+S                     save a screenshot " +
         std::string(help_words().screenshots) +
         "  Alt+C                     the next palette (see --palette)\n"
         "\n"
         "A game controller in the window (plugged in at any time; SDL's mappings and\n"
         "$SDL_GAMECONTROLLERCONFIG): the D-pad or left stick steers, A is Y (elsewhere\n"
         "any key), B is N, up and down pick a menu's letter (shown in the title) and A\n"
         "takes it, Back held half a second is Q, Start pauses. Unplugged in play, the\n"
         "game pauses until a pad comes back.\n"
         "\n"
         "Settings file: " +
         std::string(help_words().settings_file) +
         "; lines 'name = value' for volume,\n"
         "mute, fullscreen, integer_scale, focus_pause, window_width, window_height,\n"
         "pace, palette,\n"
         "and your own keys: key_up, key_down, key_left, key_right, key_quit, key_yes,\n"
         "key_no, each one or more key names as a replay writes them ('key_up = w k').\n"
         "The game writes it when a setting changes; options given here win for the run.\n"
         "\n"
         "Exit status: 0 the game or the run ended; 1 no display; 2 a wrong command line\n"
         "or an unusable file; 3 the time limit passed; 4 the replay went out of step;\n"
         "5 an output could not be written, or the recording is incomplete (its disk\n"
         "filled up), however the run ended; 6 the display went away or ended the\n"
         "window; 7 the program's own output or lines could not be written (a full\n"
         "disk, a closed pipe) in a run that had ended well; " +
         std::string(help_words().ending);
}

}  // namespace tp
