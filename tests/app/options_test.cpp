#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/version.h"

namespace tp {
namespace {

// The words are views into the caller's characters, so the line must outlive them. There is no
// quoting: an argument with a space in it has to be built by hand.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t end = line.find(' ');
    // A space at the front gives an end of 0 and no word, so "a  b" yields just "a" and "b".
    if (end != 0) words.push_back(line.substr(0, end));
    // Without this break the last word would never be removed: npos + 1 wraps round to 0, and the
    // loop would run for ever.
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  return words;
}

struct BadLine {
  const char* args;
  const char* words;  // what the message must name
};

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, IsRefusedWithStatus2AndOneLineNamingTheFault) {
  const auto words = split(GetParam().args);
  std::ostringstream out, err;
  bool started = false;
  RunHooks hooks;
  // The hook does nothing but raise the flag, so a call to it shows that the refusal came too
  // late.
  hooks.before_headless_game = [&](HeadlessPlatform&) { started = true; };
  EXPECT_EQ(run_command_line(words, out, err, hooks), 2);
  EXPECT_FALSE(started);
  EXPECT_EQ(out.str(), "");
  const std::string message = err.str();
  ASSERT_EQ(message.rfind("trundlepaths: ", 0), 0u) << message;
  // With no newline in the message, find gives npos and the whole message is taken. The fault has
  // to be named in this first line, while the hint at --help may stand anywhere.
  const std::string first_line = message.substr(0, message.find('\n'));
  EXPECT_NE(first_line.find(GetParam().words), std::string::npos) << first_line;
  EXPECT_NE(message.find("--help"), std::string::npos) << "a usage hint follows";
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLine,
    ::testing::Values(BadLine{"--bogus", "unknown option '--bogus'"}, BadLine{"-x", "unknown option '-x'"},
                      BadLine{"--headless --fullscreen=yes", "'--fullscreen' takes no value"},
                      BadLine{"game.txt", "unexpected argument 'game.txt'"},
                      BadLine{"-", "unexpected argument '-'"},
                      BadLine{"--volume", "'--volume' needs a value"},
                      BadLine{"--volume 101", "not '101'"}, BadLine{"--volume -1", "not '-1'"},
                      BadLine{"--volume 5x", "not '5x'"}, BadLine{"--volume=", "not ''"},
                      BadLine{"--volume 2.5", "not '2.5'"},
                      BadLine{"--present gpu", "'surface' or 'renderer', not 'gpu'"},
                      BadLine{"--present", "'--present' needs a value"},
                      BadLine{"--palette sepia", "takes game, contrast, redgreen or blueyellow, not 'sepia'"},
                      BadLine{"--palette", "'--palette' needs a value"},
                      BadLine{"--pace 24", "takes a whole number from 25 to 100, not '24'"},
                      BadLine{"--pace 101", "not '101'"}, BadLine{"--pace half", "not 'half'"},
                      BadLine{"--headless --pace 50", "option '--pace' does nothing with '--headless'"},
                      BadLine{"--headless --max-time 0", "'--max-time'"},
                      BadLine{"--headless --max-time -3", "'--max-time'"},
                      BadLine{"--headless --max-time nan", "not 'nan'"},
                      BadLine{"--headless --max-time inf", "not 'inf'"},
                      BadLine{"--headless --max-time", "needs a value"},
                      BadLine{"--record", "'--record' needs a value"},
                      BadLine{"--record=", "'--record' needs a file name"},
                      BadLine{"--replay a --replay b", "'--replay' is given twice"},
                      BadLine{"--mute --mute", "'--mute' is given twice"},
                      BadLine{"--screenshot shot.png", "'--screenshot' works only with '--headless'"},
                      BadLine{"--wav out.wav", "'--wav' works only with '--headless'"},
                      BadLine{"--max-time 10", "'--max-time' works only with '--headless'"},
                      BadLine{"--headless --screenshot same --wav same", "'same'"},
                      BadLine{"--record keys.txt --replay keys.txt", "'keys.txt'"},
                      BadLine{"--bogus --help", "unknown option '--bogus'"},
                      BadLine{"--no-settings=yes", "'--no-settings' takes no value"},
                      BadLine{"--no-focus-pause --no-focus-pause", "'--no-focus-pause' is given twice"},
                      BadLine{"--headless --fullscreen", "'--fullscreen' does nothing with '--headless'"},
                      BadLine{"--integer-scale --headless", "'--integer-scale' does nothing with '--headless'"},
                      BadLine{"--headless --volume 30", "'--volume' does nothing with '--headless'"},
                      BadLine{"--headless --mute", "'--mute' does nothing with '--headless'"},
                      BadLine{"--headless --no-focus-pause", "'--no-focus-pause' does nothing with '--headless'"},
                      BadLine{"--no-settings --headless", "'--no-settings' does nothing with '--headless'"},
                      BadLine{"--mute --volume 20", "'--volume' does nothing with '--mute'"},
                      BadLine{"--volume=0 --mute", "'--volume' does nothing with '--mute'"},
                      BadLine{"--version extra", "unexpected argument 'extra'"},
                      BadLine{"-V --volume 3 extra", "unexpected argument 'extra'"},
                      BadLine{"--help extra", "unexpected argument 'extra'"},
                      BadLine{"--mute spiral.maze", "unexpected argument 'spiral.maze'"},
                      BadLine{"one.maze two.maze", "unexpected argument 'one.maze'"},
                      BadLine{".maze", "unexpected argument '.maze'"},
                      BadLine{"game.replay --verify", "unexpected argument 'game.replay'"},
                      BadLine{"--verify", "'--verify' needs the replay files"},
                      BadLine{"--verify --json", "'--verify' needs the replay files"},
                      BadLine{"--verify a.replay --headless", "'--verify' takes no other option but"},
                      BadLine{"--verify a.replay --replay b.replay", "not '--replay'"},
                      BadLine{"--verify=a.replay", "'--verify' takes no value"},
                      BadLine{"--json a.replay", "unexpected argument 'a.replay'"},
                      BadLine{"--json --headless", "'--json' works only with '--verify'"},
                      BadLine{"--records --no-settings", "'--records' takes no other option, not '--no-settings'"},
                      BadLine{"--headless --no-records", "'--no-records' does nothing with '--headless'"},
                      BadLine{"--no-records --no-records", "'--no-records' is given twice"}));

TEST(Options, VerifyTakesEveryFileAfterItWithItsMazesAndJson) {
  const std::vector<std::string_view> args = {"--json", "--verify", "a.replay", "--maze", "m.maze", "b.replay"};
  const auto read = parse_options(args);
  ASSERT_TRUE(std::holds_alternative<Options>(read)) << std::get<OptionError>(read).message;
  const Options& options = std::get<Options>(read);
  EXPECT_TRUE(options.verify);
  EXPECT_TRUE(options.json);
  EXPECT_EQ(options.verify_paths, (std::vector<std::string>{"a.replay", "b.replay"}));
  EXPECT_EQ(options.maze_paths, (std::vector<std::string>{"m.maze"}));
}

TEST(Options, AMessageQuotesAtMostTheFirst80CharactersOfABadArgument) {
  const std::string long_name = "--" + std::string(300, 'v');
  const std::string long_word = std::string(100, 'w');
  const std::string long_number = std::string(90, '9');
  // A two-byte character that the cut would split in half is left out whole.
  const std::string accents = "--" + std::string(77, 'a') + "\xC3\xA9\xC3\xA9";
  // Two hyphens and 78 letters make exactly 80, the longest name quoted whole, without the dots.
  const std::string just_80 = "--" + std::string(78, 'b');
  struct Case {
    // Views again, so the strings they point into are named variables that last to the end of the
    // test.
    std::vector<std::string_view> args;
    std::string message;
  };
  // In the accents case 2 + 77 = 79 bytes come before the first accented letter, which takes bytes
  // 80 and 81. Cutting at 80 would keep half of it, so the quote stops at 79.
  const Case cases[] = {
      {{long_name}, "unknown option '" + long_name.substr(0, 80) + "'..."},
      {{long_word}, "unexpected argument '" + long_word.substr(0, 80) + "'..."},
      {{"--volume", long_number}, "option '--volume' takes a whole number from 0 to 100, not '" +
                                      long_number.substr(0, 80) + "'..."},
      {{accents}, "unknown option '" + accents.substr(0, 79) + "'..."},
      {{just_80}, "unknown option '" + just_80 + "'"},
  };
  for (const Case& c : cases) {
    const auto result = parse_options(c.args);
    ASSERT_TRUE(std::holds_alternative<OptionError>(result));
    EXPECT_EQ(std::get<OptionError>(result).message, c.message);
  }
}

// The vector of words ends with this function, but the characters belong to the caller's line. The
// tests pass string literals, which last as long as the program.
std::variant<Options, OptionError> parsed(std::string_view line) {
  const auto words = split(line);
  return parse_options(words);
}

TEST(Options, NoArgumentsIsTheGameInAWindow) {
  const auto result = parsed("");
  // This has to be settled first: std::get throws when the variant holds the other type.
  ASSERT_TRUE(std::holds_alternative<Options>(result));
  const Options& options = std::get<Options>(result);
  EXPECT_FALSE(options.headless);
  EXPECT_FALSE(options.help);
  // No volume given is a state of its own, apart from a volume of 0.
  EXPECT_FALSE(options.volume.has_value());
  EXPECT_FALSE(options.record_path || options.replay_path || options.screenshot_path || options.wav_path);
  EXPECT_EQ(options.max_time_seconds, 3600.0);
}

// A maze file alone is what a file manager or a drop on the program gives.
TEST(Options, AMazeFileAloneIsPlayedAsWithMaze) {
  for (const char* line : {"spiral.maze", "Mazes/SPIRAL.MAZE", "C:\\Spiele\\\xC3\xA4\\spiral.maze"}) {
    const auto result = parsed(line);
    ASSERT_TRUE(std::holds_alternative<Options>(result)) << line;
    EXPECT_EQ(std::get<Options>(result).maze_paths, std::vector<std::string>{line});
    EXPECT_FALSE(std::get<Options>(result).headless);
  }
}

// --check-maze takes the files that follow it, as a shell's pattern gives
// them, and more of itself adds to them; --picture goes with one file.
TEST(Options, CheckMazeTakesEveryFileThatFollowsIt) {
  struct Line {
    const char* args;
    std::vector<std::string> files;
    std::optional<std::string> picture;
  };
  const Line lines[] = {
      {"--check-maze a.maze", {"a.maze"}, std::nullopt},
      {"--check-maze a.maze b.maze c.maze", {"a.maze", "b.maze", "c.maze"}, std::nullopt},
      {"--check-maze a.maze b.maze --check-maze c.maze d.maze", {"a.maze", "b.maze", "c.maze", "d.maze"}, std::nullopt},
      {"--check-maze=a.maze b.maze", {"a.maze", "b.maze"}, std::nullopt},
      {"--check-maze a.maze --picture a.png", {"a.maze"}, "a.png"},
      {"--picture=a.png --check-maze a.maze", {"a.maze"}, "a.png"},
  };
  for (const Line& line : lines) {
    const auto result = parsed(line.args);
    ASSERT_TRUE(std::holds_alternative<Options>(result)) << line.args << ": " << std::get<OptionError>(result).message;
    EXPECT_EQ(std::get<Options>(result).check_maze_paths, line.files) << line.args;
    EXPECT_EQ(std::get<Options>(result).maze_picture_path, line.picture) << line.args;
  }
  // A file after another option is no file of the check.
  const auto after_picture = parsed("--check-maze a.maze --picture a.png b.maze");
  ASSERT_TRUE(std::holds_alternative<OptionError>(after_picture));
  EXPECT_EQ(std::get<OptionError>(after_picture).message, "unexpected argument 'b.maze'");
}

TEST(Options, EveryOptionWithItsValueInBothSpellings) {
  const auto window = parsed(
      "--fullscreen --integer-scale --volume 40 --no-focus-pause --no-settings --monochrome --record=rec.txt "
      "--replay in.txt");
  // The text after << is evaluated only when the check fails, which is just when the variant does
  // hold an error to read.
  ASSERT_TRUE(std::holds_alternative<Options>(window)) << std::get<OptionError>(window).message;
  const Options& w = std::get<Options>(window);
  EXPECT_TRUE(w.fullscreen && w.integer_scale && w.no_focus_pause && w.no_settings && w.monochrome);
  EXPECT_FALSE(w.mute || w.headless);
  EXPECT_EQ(w.volume, 40);
  EXPECT_EQ(w.record_path, "rec.txt");
  EXPECT_EQ(w.replay_path, "in.txt");
  // Mute gets a line to itself, because together with the --volume above it would be refused.
  EXPECT_TRUE(std::get<Options>(parsed("--mute")).mute);

  // A second line is needed because the screenshot, sound and time options work only with
  // --headless, which in turn refuses the window options tried above. --monochrome and --present
  // go with either.
  const auto result = parsed(
      "--monochrome --present renderer --record=rec.txt --replay in.txt --headless --screenshot shot.png "
      "--wav=sound.wav --max-time 12.5");
  ASSERT_TRUE(std::holds_alternative<Options>(result)) << std::get<OptionError>(result).message;
  const Options& o = std::get<Options>(result);
  EXPECT_TRUE(o.monochrome && o.headless);
  EXPECT_FALSE(o.fullscreen || o.integer_scale || o.mute || o.no_focus_pause || o.no_settings);
  EXPECT_EQ(o.present, PresentWay::renderer);
  EXPECT_EQ(o.record_path, "rec.txt");
  EXPECT_EQ(o.replay_path, "in.txt");
  EXPECT_EQ(o.screenshot_path, "shot.png");
  EXPECT_EQ(o.wav_path, "sound.wav");
  EXPECT_EQ(o.max_time_seconds, 12.5);
}

TEST(Options, PresentWays) {
  EXPECT_EQ(std::get<Options>(parsed("")).present, PresentWay::automatic);
  EXPECT_EQ(std::get<Options>(parsed("--present=surface")).present, PresentWay::surface);
  EXPECT_EQ(std::get<Options>(parsed("--present renderer")).present, PresentWay::renderer);
}

TEST(Options, Palettes) {
  EXPECT_EQ(std::get<Options>(parsed("")).palette, std::nullopt);
  EXPECT_EQ(std::get<Options>(parsed("--palette=game")).palette, Palette::game);
  EXPECT_EQ(std::get<Options>(parsed("--palette redgreen")).palette, Palette::redgreen);
  EXPECT_EQ(std::get<Options>(parsed("--headless --palette blueyellow --screenshot s.png")).palette,
            Palette::blueyellow);
}

TEST(Options, PaceEndsAreAccepted) {
  EXPECT_EQ(std::get<Options>(parsed("")).pace, std::nullopt);
  EXPECT_EQ(std::get<Options>(parsed("--pace 25")).pace, 25);
  EXPECT_EQ(std::get<Options>(parsed("--pace=100")).pace, 100);
}

TEST(Options, VolumeEndsAreAccepted) {
  // Both ends belong to the range; the table of bad lines has -1 and 101 just outside it.
  EXPECT_EQ(std::get<Options>(parsed("--volume 0")).volume, 0);
  EXPECT_EQ(std::get<Options>(parsed("--volume=100")).volume, 100);
}

TEST(Options, HelpAndVersionAnswerAtOnceWhateverFollows) {
  std::ostringstream out, err;
  const std::vector<std::string_view> help = {"--help", "--bogus"};
  EXPECT_EQ(run_command_line(help, out, err), 0);
  EXPECT_EQ(err.str(), "");
  for (const char* option : {"--fullscreen", "--integer-scale", "--volume", "--mute", "--no-focus-pause",
                             "--no-settings", "--monochrome", "--present", "--record", "--replay", "--headless",
                             "--screenshot", "--wav", "--max-time", "--version", "--verify", "--json",
                             "--records", "--no-records", "--palette", "--pace"}) {
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
  EXPECT_NE(out.str().find("with --headless"), std::string::npos);
  // The keys of the game and of the window, and where the settings live.
  for (const char* text : {"cursor keys", "Q or q", "Y, N", "A-E", "A-J, Z", "Alt+Enter", "Alt+P", "Alt+M",
                           "Alt+Plus, Alt+Minus", "Alt+S", "$XDG_PICTURES_DIR",
                           "$XDG_CONFIG_HOME/trundlepaths/trundlepaths.conf",
                           "~/.config/trundlepaths/trundlepaths.conf", "130", "143", "70"}) {
    EXPECT_NE(out.str().find(text), std::string::npos) << text;
  }
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;

  std::ostringstream version;
  const std::vector<std::string_view> args = {"--version", "--bogus", "--replay", "keys.txt"};
  EXPECT_EQ(run_command_line(args, version, err), 0);
  EXPECT_EQ(version.str(), "trundlepaths " + std::string(kVersion) + "\n");
}

}  // namespace
}  // namespace tp
