#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "replay/replay_file.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

// Text from outside reaching the terminal through the real program: replays
// larger than any game makes, and lines, key names, paths and values with
// control bytes or no UTF-8 in them.

namespace tp {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr int kRefused = 2;  // a wrong command line or an unusable file
constexpr int kNoDisplay = 1;

struct Ran {
  int status = -1;  // the exit status; -1 when it did not exit
  std::string out;
  std::string err;
};

// Whether a terminal would only show the text: no control byte in it but the
// line endings, and a line ending at its end.
bool plain_lines(const std::string& text) {
  return !text.empty() && text.back() == '\n' && std::none_of(text.begin(), text.end(), [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return (byte < 0x20 && c != '\n') || byte == 0x7F;
         });
}

std::string times(int count, const std::string& piece) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// The program run in the test's folder, so the paths it names stay short.
class OutsideInput : public ::testing::Test {
 protected:
  // A variable without a value is unset for the run.
  Ran run(std::vector<std::string> args, std::map<std::string, std::optional<std::string>> environment = {}) {
    testing::ProgramRun::Setup setup;
    setup.args = std::move(args);
    setup.folder = temp_.folder();
    setup.environment = std::move(environment);
    testing::ProgramRun program(setup);
    const testing::ProgramRun::Ended ended = program.wait();
    return {ended.exited ? ended.status : -1, ended.out, ended.err};
  }

  void put(const std::string& name, const std::string& text) {
    fs::create_directories((temp_.folder() / name).parent_path());
    std::ofstream(temp_.folder() / name, std::ios::binary) << text;
  }

  // What the run left in its folder, beside what the test put there.
  std::vector<std::string> files() const { return testing::file_names(temp_.folder()); }

  testing::TempFolder temp_;
};

// A refused replay is told in one line that shows what was wrong with it
// escaped and cut short; the game never starts and no recording is made.
struct JunkReplay {
  const char* name;
  std::string text;
  std::string said;  // after "trundlepaths: replay 'game.txt' "
};

class JunkInReplays : public OutsideInput, public ::testing::WithParamInterface<JunkReplay> {};

TEST_P(JunkInReplays, AreToldInOneShortPlainLine) {
  put("game.txt", GetParam().text);
  const Ran ran = run({"--headless", "--replay", "game.txt", "--record", "fresh.txt"});
  EXPECT_EQ(ran.status, kRefused);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, "trundlepaths: replay 'game.txt' " + GetParam().said + "\n");
  EXPECT_TRUE(plain_lines(ran.err)) << ran.err;
  EXPECT_EQ(files(), std::vector<std::string>{"game.txt"});
}

const std::string kHeader = std::string(kReplayHeader) + "\n";

INSTANTIATE_TEST_SUITE_P(
    Junk, JunkInReplays,
    ::testing::Values(
        JunkReplay{"AScreenClearingKey", kHeader + "0 \x1b[2J\n", "line 2: unknown key '\\x1b[2J'"},
        JunkReplay{"ATitleSettingVersion", "trundlepaths replay \x1b]0;owned\x07\n",
                  "line 1: unknown replay version '\\x1b]0;owned\\x07'"},
        JunkReplay{"ABellInTheReadNumber", kHeader + "\x07\x08 y\n", "line 2: bad read number '\\x07\\x08'"},
        JunkReplay{"ACarriageReturnInAKey", kHeader + "0 up\rdown\n", "line 2: unknown key 'up\\rdown'"},
        JunkReplay{"DeleteAndNul", kHeader + "0 a\x7f\0b\n"s, "line 2: unknown key 'a\\x7f\\x00b'"},
        JunkReplay{"TwoKeysAndATab", kHeader + "0 a\tb\x1b\n",
                  "line 2: expected a read number and one key, not '0 a\\tb\\x1b'"},
        JunkReplay{"AnEightBitControl", kHeader + "0 \x9b" "31m\n", "line 2: unknown key '\\x9b31m'"},
        JunkReplay{"AControlCharacter", kHeader + "0 \xc2\x9b" "31m\n", "line 2: unknown key '\\u009b31m'"},
        JunkReplay{"ALineTurnedAround", kHeader + "0 \xe2\x80\xae" "pu\n", "line 2: unknown key '\\u202epu'"},
        JunkReplay{"NoUtf8", kHeader + "0 \xff\xfe\xfd\n", "line 2: unknown key '\\xff\\xfe\\xfd'"},
        JunkReplay{"ACharacterCutShort", kHeader + "0 caf\xc3\n", "line 2: unknown key 'caf\\xc3'"},
        JunkReplay{"AnOverlongSlash", kHeader + "0 \xc0\xaf\n", "line 2: unknown key '\\xc0\\xaf'"},
        JunkReplay{"AGoodCharacter", kHeader + "0 caf\xc3\xa9\n", "line 2: unknown key 'caf\xc3\xa9'"},
        JunkReplay{"AMegabyteKeyName", kHeader + "0 " + std::string(1 << 20, 'k') + "\n",
                  "line 2: unknown key '" + std::string(80, 'k') + "'..."},
        JunkReplay{"AMegabyteOfBlinking", kHeader + "0 a " + times(150'000, "\x1b[5m") + "\n",
                  "line 2: expected a read number and one key, not '0 a " + times(10, "\\x1b[5m") + "\\x1b[5'..."}),
    [](const auto& info) { return std::string(info.param.name); });

// Outside text that is no file's line: a path and an option's value.
TEST_F(OutsideInput, PathsAndValuesAreShownEscapedAndCut) {
  const std::string deep = times(75, "dir/") + "game.txt";
  const struct {
    std::vector<std::string> args;
    std::string first_line;
  } cases[] = {
      {{"--headless", "--replay", "no\x1bsuch\n.txt"},
       "trundlepaths: cannot read the replay 'no\\x1bsuch\\n.txt': No such file or directory"},
      {{"--headless", "--replay", deep},
       "trundlepaths: cannot read the replay ...'" + times(18, "dir/") + "game.txt': No such file or directory"},
      {{"--volume", "\x1b[31m"}, "trundlepaths: option '--volume' takes a whole number from 0 to 100, not '\\x1b[31m'"},
      {{"--present", "\xff" + std::string(200, 'r')},
       "trundlepaths: option '--present' takes 'surface' or 'renderer', not '\\xff" + std::string(76, 'r') + "'..."},
      {{"--\x1b[8mhidden"}, "trundlepaths: unknown option '--\\x1b[8mhidden'"},
      {{"--headless", "--record", "same\x07", "--replay", "same\x07"},
       "trundlepaths: the recording would overwrite the replay 'same\\x07'"},
  };
  for (const auto& c : cases) {
    const Ran ran = run(c.args);
    EXPECT_EQ(ran.status, kRefused) << c.first_line;
    EXPECT_EQ(ran.err.substr(0, ran.err.find('\n')), c.first_line);
    EXPECT_TRUE(plain_lines(ran.err)) << ran.err;
  }
}

// The largest replay read, and one byte more: the same keys with a comment
// that fills the file to the limit are played, one more byte is refused.
TEST_F(OutsideInput, AReplayAtTheLimitIsPlayedAndOneByteMoreIsRefused) {
  const std::string keys = kHeader + "0 y\n1 space\n2 n\n3 E\n4 A\n5 right\n6 q\n";
  const std::string at_limit = keys + "#" + std::string(kLongestReplay - keys.size() - 2, '.') + "\n";
  ASSERT_EQ(at_limit.size(), kLongestReplay);
  put("at.txt", at_limit);
  put("over.txt", at_limit + "\n");

  const Ran played = run({"--headless", "--replay", "at.txt"});
  EXPECT_EQ(played.status, 0);
  EXPECT_EQ(played.out, "stopped: waiting for a key; reads 7; game time 3.325 s\n");
  EXPECT_EQ(played.err, "");

  const Ran refused = run({"--headless", "--replay", "over.txt", "--record", "fresh.txt"});
  EXPECT_EQ(refused.status, kRefused);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "trundlepaths: cannot read the replay 'over.txt': it is larger than 16 MiB, more than any game records\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"at.txt", "over.txt"}));
}

// Sources without end, or far too large, are refused after the limit's
// worth, not read to their end.
struct Endless {
  const char* name;
  std::function<std::optional<std::string>(const fs::path& folder)> make;  // the path; nothing where it cannot be made
};

class EndlessReplays : public OutsideInput, public ::testing::WithParamInterface<Endless> {};

TEST_P(EndlessReplays, AreRefusedAtTheLimit) {
  const std::optional<std::string> path = GetParam().make(temp_.folder());
  if (!path) GTEST_SKIP() << "this file system cannot hold it";
  const std::vector<std::string> before = files();
  const Ran ran = run({"--headless", "--replay", *path, "--record", "fresh.txt"});
  EXPECT_EQ(ran.status, kRefused);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, "trundlepaths: cannot read the replay '" + *path +
                         "': it is larger than 16 MiB, more than any game records\n");
  EXPECT_EQ(files(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, EndlessReplays,
    ::testing::Values(Endless{"DevZero", [](const fs::path&) { return std::optional<std::string>("/dev/zero"); }},
                      Endless{"ATerabyteWithHoles",
                              [](const fs::path& folder) -> std::optional<std::string> {
                                std::ofstream(folder / "huge.txt") << kHeader;
                                std::error_code error;
                                fs::resize_file(folder / "huge.txt", std::uintmax_t{1} << 40, error);
                                if (error) return std::nullopt;
                                return "huge.txt";
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes to a broken pipe fail with EPIPE instead of ending the test.
class PipeSignalIgnored {
 public:
  PipeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old_);
  }
  ~PipeSignalIgnored() { ::sigaction(SIGPIPE, &old_, nullptr); }
  PipeSignalIgnored(const PipeSignalIgnored&) = delete;
  PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

 private:
  struct sigaction old_ {};
};

TEST_F(OutsideInput, APipeFedWithoutEndIsReadNoFurtherThanTheLimit) {
  const std::string fifo = temp_.path("fed.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const PipeSignalIgnored ignored;
  std::atomic<bool> ended{false};
  std::size_t written = 0;
  long capacity = 0;
  // It feeds a replay of comments until the reader goes, or until it has
  // given twice the limit to a reader that takes everything.
  std::thread feeder([&] {
    int fd = -1;
    while (fd < 0 && !ended) {
      fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) ::usleep(1000);
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    capacity = ::fcntl(fd, F_GETPIPE_SZ);
    const std::string comments = times(1024, "#" + std::string(62, '.') + "\n");
    std::string piece = kHeader + comments;
    while (written < 2 * kLongestReplay) {
      const ssize_t n = ::write(fd, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
      piece = comments;
    }
    ::close(fd);
  });
  const Ran ran = run({"--headless", "--replay", "fed.fifo", "--record", "fresh.txt"});
  ended = true;
  feeder.join();
  EXPECT_EQ(ran.status, kRefused);
  EXPECT_EQ(ran.err, "trundlepaths: cannot read the replay 'fed.fifo': it is larger than 16 MiB, more than any game records\n");
  ASSERT_GT(capacity, 0);
  EXPECT_GT(written, kLongestReplay) << "the program read past the limit before it refused";
  EXPECT_LE(written, kLongestReplay + 1 + static_cast<std::size_t>(capacity))
      << "what the pipe took beyond its own buffer the program read";
  EXPECT_EQ(files(), std::vector<std::string>{"fed.fifo"});
}

// The settings file is read before the window opens: without a display its
// warnings are what the program says before it gives up.
TEST_F(OutsideInput, SettingsLinesAreWarnedAboutInPlainLines) {
  const std::string long_line = "volume = " + times(100'000, "\x1b[1m") + "\n";
  const struct {
    const char* home;
    std::string text;
    std::vector<std::string> warnings;
  } cases[] = {
      {"home", "volume = \x1b[31m\n\x1b]0;title\x07 = 1\nmute = \xff\nfullscreen = \xc2\x9b" "1\n" + long_line,
       {"trundlepaths: 'home/.config/trundlepaths/trundlepaths.conf' line 1: 'volume' takes a whole number from 0 "
        "to 100, not '\\x1b[31m'",
        "trundlepaths: 'home/.config/trundlepaths/trundlepaths.conf' line 2: unknown setting '\\x1b]0;title\\x07'",
        "trundlepaths: 'home/.config/trundlepaths/trundlepaths.conf' line 3: 'mute' takes true or false, not '\\xff'",
        "trundlepaths: 'home/.config/trundlepaths/trundlepaths.conf' line 4: 'fullscreen' takes true or false, not "
        "'\\u009b1'",
        "trundlepaths: 'home/.config/trundlepaths/trundlepaths.conf' line 5: 'volume' takes a whole number from 0 "
        "to 100, not '" + times(11, "\\x1b[1m") + "'..."}},
      {"ho\x1b[2Jme", "mute = sometimes\n",
       {"trundlepaths: 'ho\\x1b[2Jme/.config/trundlepaths/trundlepaths.conf' line 1: 'mute' takes true or false, "
        "not 'sometimes'"}},
  };
  for (const auto& c : cases) {
    const std::string file = std::string(c.home) + "/.config/trundlepaths/trundlepaths.conf";
    put(file, c.text);
    const Ran ran = run({}, {{"HOME", c.home},
                             {"XDG_CONFIG_HOME", std::nullopt},
                             {"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"SDL_VIDEODRIVER", std::nullopt},
                             // Where a display server would be looked for, without a word from it.
                             {"XDG_RUNTIME_DIR", temp_.folder().string()}});
    EXPECT_EQ(ran.status, kNoDisplay);
    EXPECT_TRUE(plain_lines(ran.err)) << ran.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end = 0; (end = ran.err.find('\n', at)) != std::string::npos; at = end + 1) {
      lines.push_back(ran.err.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), c.warnings.size() + 1) << ran.err;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 1), c.warnings);
    EXPECT_EQ(lines.back().rfind("trundlepaths: no display", 0), 0u) << lines.back();
    EXPECT_EQ(testing::read_text((temp_.folder() / file).string()), c.text) << "the file is left as it was";
  }
}

}  // namespace
}  // namespace tp
