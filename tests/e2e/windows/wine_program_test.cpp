// The Windows program under Wine against the Linux program: the same keys
// give byte for byte the same pictures, sounds and words, whatever form the
// paths take on Windows, over files that exist already; and in a window the
// settings file and the screenshots go where Windows keeps them.
//
// Run by scripts/windows_test.sh inside one xvfb-run, after the Wine prefix
// was made there: TP_WINDOWS_PROGRAM names trundlepaths.com, TP_WINE_PROGRAM
// the script that starts it under Wine as a Linux program is started.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/window_match.h"
#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/text_files.h"
#include "tests/support/x_window.h"

namespace tp::e2e {
namespace {

using testing::ask_window_to_close;
using testing::ChildProcess;
using testing::files_under;
using testing::Finished;
using testing::listed;
using testing::make_scratch_folder;
using testing::read_text;
using testing::RgbPicture;
using testing::run_to_end;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kRunLimit = 60s;

std::string wine_program() {
  const char* program = std::getenv("TP_WINE_PROGRAM");
  return program != nullptr ? program : "";
}

struct Ran {
  std::optional<int> status;
  std::string output;
};

// A console program's lines on Windows end in "\r\n"; the words are what count.
std::string with_linux_line_ends(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') lines += text[i];
  }
  return lines;
}

Ran run(std::vector<std::string> command) {
  ChildProcess child(command, true);
  Ran ran;
  ran.status = child.wait_for_exit(kRunLimit);
  child.kill_now();
  ran.output = with_linux_line_ends(child.output());
  return ran;
}

Ran run_linux(std::vector<std::string> args) {
  args.insert(args.begin(), TP_PROGRAM);
  return run(args);
}

Ran run_windows(std::vector<std::string> args) {
  args.insert(args.begin(), wine_program());
  return run(args);
}

// A Linux path as a Windows program names it: on Wine's drive Z:, which is
// the root of the Linux file system, with backslashes.
std::string on_drive_z(const fs::path& path) {
  std::string text = "Z:" + fs::absolute(path).string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

std::string bytes_of(const fs::path& path) { return read_text(path); }

// A folder of the test's own, removed when the test passes.
class Scratch {
 public:
  explicit Scratch(const std::string& name) : folder_(fs::absolute(make_scratch_folder(name))) {}
  ~Scratch() {
    if (!::testing::Test::HasFailure()) fs::remove_all(folder_);
  }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
};

fs::path replay_file(const std::string& name) { return fs::path(TP_TEST_DATA) / "replays" / name; }

std::vector<std::string> every_replay() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(TP_TEST_DATA) / "replays")) {
    if (entry.path().extension() == ".replay") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What a headless run of a replay leaves: its words, status, PNG and WAV.
struct Outcome {
  Ran ran;
  std::string png;
  std::string wav;
};

Outcome linux_outcome(const fs::path& replay, const fs::path& folder) {
  const fs::path png = folder / "linux.png";
  const fs::path wav = folder / "linux.wav";
  Outcome outcome{run_linux({"--headless", "--replay", replay.string(), "--screenshot", png.string(), "--wav",
                             wav.string()}),
                  bytes_of(png), bytes_of(wav)};
  return outcome;
}

class EveryReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryReplay, GivesTheLinuxProgramsPictureSoundAndWordsByteForByte) {
  const Scratch scratch("wine_replay");
  const fs::path replay = replay_file(GetParam());
  const Outcome linux = linux_outcome(replay, scratch.folder());
  ASSERT_TRUE(linux.ran.status.has_value()) << linux.ran.output;
  ASSERT_FALSE(linux.png.empty());
  ASSERT_FALSE(linux.wav.empty());

  const fs::path png = scratch.folder() / "windows.png";
  const fs::path wav = scratch.folder() / "windows.wav";
  const Ran windows = run_windows(
      {"--headless", "--replay", on_drive_z(replay), "--screenshot", on_drive_z(png), "--wav", on_drive_z(wav)});
  EXPECT_EQ(windows.status, linux.ran.status) << windows.output;
  EXPECT_EQ(windows.output, linux.ran.output);
  EXPECT_TRUE(bytes_of(png) == linux.png) << "the PNGs differ (" << bytes_of(png).size() << " bytes, Linux "
                                          << linux.png.size() << ")";
  EXPECT_TRUE(bytes_of(wav) == linux.wav) << "the WAVs differ (" << bytes_of(wav).size() << " bytes, Linux "
                                          << linux.wav.size() << ")";
}

// --verify tells every kept replay and every tampered run as the Linux
// program does, word for word and with the same status: the same game
// comes to the same result on both systems.
TEST(WineVerify, TellsEveryRunAsTheLinuxProgramDoes) {
  std::vector<std::string> args = {"--verify", "--json", "--maze", "../mazes/zigzag.maze", "--maze",
                                   "../mazes/spiral.maze"};
  for (const char* folder : {"replays", "tampered"}) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(TP_TEST_DATA) / folder)) {
      if (entry.path().extension() == ".replay") names.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    args.insert(args.end(), names.begin(), names.end());
  }
  // Paths as given, from the tests' folder, read alike by both programs.
  const fs::path before = fs::current_path();
  fs::current_path(TP_TEST_DATA);
  const Ran linux = run_linux(args);
  const Ran windows = run_windows(args);
  fs::current_path(before);
  ASSERT_EQ(linux.status, 2) << linux.output;
  EXPECT_NE(linux.output.find("\"verdict\":\"another level\""), std::string::npos) << linux.output;
  EXPECT_EQ(windows.status, linux.status);
  EXPECT_EQ(windows.output, linux.output);
}

INSTANTIATE_TEST_SUITE_P(Wine, EveryReplay, ::testing::ValuesIn(every_replay()),
                         [](const auto& info) {
                           std::string name = info.param.substr(0, info.param.find('.'));
                           std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

// The forms a Windows user's path takes. Each names the outputs' folder
// below the scratch folder and how the program is told it.
struct PathForm {
  const char* name;
  const char* folder;  // below the scratch folder, in UTF-8
  bool drive_letter;   // Z:\... with backslashes, else the Linux form /...
};

const PathForm kPathForms[] = {
    {"DriveLetterAndBackslashes", "plain", true},
    {"NonAsciiLetters", "Spi\xc3\xablst\xc3\xa4nde \xe6\x97\xa5\xe6\x9c\xac \xd0\x96", true},
    {"SpacesAndDots", "two words.and.dots", true},
    {"ForwardSlashes", "Spi\xc3\xablst\xc3\xa4nde", false},
};

class OutputPaths : public ::testing::TestWithParam<PathForm> {};

TEST_P(OutputPaths, WriteTheLinuxBytesUnderExactlyTheNameGivenAndLeaveNothingElse) {
  const Scratch scratch("wine_paths");
  const PathForm& form = GetParam();
  const Outcome linux = linux_outcome(replay_file("maze_a.replay"), scratch.folder());

  const fs::path folder = scratch.folder() / fs::path(std::u8string(form.folder, form.folder + std::strlen(form.folder)));
  fs::create_directories(folder);
  // The replay, too, is read from there.
  fs::copy_file(replay_file("maze_a.replay"), folder / "keys.replay");
  const auto named = [&](const char* file) {
    return form.drive_letter ? on_drive_z(folder / file) : (folder / file).string();
  };
  const Ran windows = run_windows({"--headless", "--replay", named("keys.replay"), "--screenshot",
                                   named("shot.png"), "--wav", named("sound.wav")});
  EXPECT_EQ(windows.status, linux.ran.status) << windows.output;
  EXPECT_TRUE(bytes_of(folder / "shot.png") == linux.png);
  EXPECT_TRUE(bytes_of(folder / "sound.wav") == linux.wav);
  EXPECT_EQ(listed(files_under(folder)), listed({"keys.replay", "shot.png", "sound.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Wine, OutputPaths, ::testing::ValuesIn(kPathForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WineOutputs, OverwriteFilesThatExistAlready) {
  const Scratch scratch("wine_overwrite");
  const Outcome linux = linux_outcome(replay_file("maze_b.replay"), scratch.folder());
  const fs::path png = scratch.folder() / "shot.png";
  const fs::path wav = scratch.folder() / "sound.wav";
  // Longer than the new content, so a file written over in place would keep a tail.
  std::ofstream(png) << std::string(linux.png.size() * 2, 'x');
  std::ofstream(wav) << std::string(linux.wav.size() + 100, 'x');
  for (int round = 1; round <= 2; ++round) {
    const Ran windows = run_windows({"--headless", "--replay", on_drive_z(replay_file("maze_b.replay")),
                                     "--screenshot", on_drive_z(png), "--wav", on_drive_z(wav)});
    EXPECT_EQ(windows.status, linux.ran.status) << "round " << round << ": " << windows.output;
    EXPECT_TRUE(bytes_of(png) == linux.png) << "round " << round;
    EXPECT_TRUE(bytes_of(wav) == linux.wav) << "round " << round;
  }
  EXPECT_EQ(listed(files_under(scratch.folder())), listed({"linux.png", "linux.wav", "shot.png", "sound.wav"}));
}

// A path in a message reads as the user typed it: one backslash each.
TEST(WineOutputs, AnOutputThatCannotBeWrittenIsToldWithThePathAsGiven) {
  const Scratch scratch("wine_refused");
  // Short paths, from inside the scratch folder, so the message quotes them whole.
  const fs::path was = fs::current_path();
  fs::current_path(scratch.folder());
  const Ran linux = run_linux({"--headless", "--replay", replay_file("maze_a.replay").string(), "--screenshot",
                               "no such folder/shot.png"});
  const Ran windows = run_windows({"--headless", "--replay", on_drive_z(replay_file("maze_a.replay")),
                                   "--screenshot", "Z:no such folder\\shot.png"});
  fs::current_path(was);
  ASSERT_TRUE(linux.status.has_value());
  EXPECT_NE(*linux.status, 0);
  EXPECT_EQ(windows.status, linux.status);
  std::string expected = linux.output;
  const std::size_t at = expected.find("no such folder/shot.png");
  ASSERT_NE(at, std::string::npos) << expected;
  expected.replace(at, std::strlen("no such folder/shot.png"), "Z:no such folder\\shot.png");
  EXPECT_EQ(windows.output, expected);
  EXPECT_EQ(listed(files_under(scratch.folder())), listed({}));
}

// trundlepaths.com, the program of the command prompt, is the one the
// command-line tests run (TP_WINDOWS_PROGRAM, through TP_WINE_PROGRAM);
// trundlepaths.exe beside it the one Explorer starts.
fs::path console_program() { return std::getenv("TP_WINDOWS_PROGRAM"); }
fs::path window_program() { return fs::path(console_program()).replace_extension(".exe"); }

// What a program's headers say of it, by MinGW's objdump: its "Subsystem" line.
std::string subsystem_line(const fs::path& program) {
  // Only that line through the pipe: the whole dump is more than a pipe holds.
  const Finished dump = run_to_end(
      {"sh", "-c", "x86_64-w64-mingw32-objdump -p \"$0\" | sed -n '/^Subsystem/p'", program.string()}, 30s);
  return dump.output.substr(0, dump.output.find('\n'));
}

// A resource of the program, by icoutils' wrestool, as its bytes.
std::string resource(const fs::path& program, const std::string& type, bool raw) {
  std::vector<std::string> command = {"wrestool", "-x", "--type=" + type, program.string()};
  if (raw) command.insert(command.begin() + 2, "--raw");
  return run_to_end(command, 30s).output;
}

// UTF-16 as the version resource keeps its texts.
std::string utf16(const std::string& text) {
  std::string wide;
  for (const char c : text) wide += std::string{c, '\0'};
  return wide;
}

// The window program is what Explorer starts; beside it the same program for
// the command prompt. Both carry the icon, the version details and the
// manifest, and both answer the command line as the Linux program does.
TEST(WineProgram, TheWindowAndConsoleProgramsCarryTheirSubsystemsAndResources) {
  EXPECT_EQ(subsystem_line(window_program()), "Subsystem\t\t00000002\t(Windows GUI)");
  EXPECT_EQ(subsystem_line(console_program()), "Subsystem\t\t00000003\t(Windows CUI)");
  for (const fs::path& program : {window_program(), console_program()}) {
    const std::string manifest = resource(program, "24", true);
    for (const char* setting : {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2",
                                "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm",
                                ">true</longPathAware>", ">UTF-8</activeCodePage>", "level=\"asInvoker\"",
                                "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
                                "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>"}) {
      EXPECT_NE(manifest.find(setting), std::string::npos) << program << ": " << setting;
    }
    const std::string version = resource(program, "16", true);
    const std::string file = program.filename().string();
    // Each name, then its value after the zeros that align it.
    const std::pair<const char*, std::string> details[] = {
        {"ProductName", "TRUNDLEPATHS"},
        {"FileDescription", "TRUNDLEPATHS, the maze game"},
        {"ProductVersion", "1.0.0"},
        {"FileVersion", "1.0.0"},
        {"OriginalFilename", file},
        {"LegalCopyright", "Copyright 2026 the TRUNDLEPATHS developers; MIT licence"}};
    for (const auto& [name, value] : details) {
      const std::size_t at = version.find(utf16(name) + std::string(2, '\0'));
      ASSERT_NE(at, std::string::npos) << program << ": " << name;
      const std::size_t from = version.find_first_not_of('\0', at + 2 * std::strlen(name));
      EXPECT_EQ(version.substr(from, 2 * value.size()), utf16(value)) << program << ": " << name;
    }
    // The icon at the sizes Explorer, the taskbar and Alt+Tab take.
    const Scratch scratch("wine_icon");
    const fs::path icon = scratch.folder() / "icon.ico";
    std::ofstream(icon, std::ios::binary) << resource(program, "14", false);
    const Finished sizes = run_to_end({"icotool", "-l", icon.string()}, 30s);
    for (const char* size : {"--width=16 --height=16", "--width=32 --height=32", "--width=48 --height=48",
                             "--width=256 --height=256"}) {
      EXPECT_NE(sizes.output.find(size), std::string::npos) << program << ": " << size << "\n" << sizes.output;
    }
  }

  for (const char* option : {"--help", "--version"}) {
    const Ran linux = run_linux({option});
    for (const fs::path& program : {window_program(), console_program()}) {
      const Ran windows = run({"wine", program.string(), option});
      EXPECT_EQ(windows.status, 0) << program << " " << option;
      if (std::string(option) == "--version") {
        EXPECT_EQ(windows.output, linux.output) << program;
      }
    }
  }
  // Windows words in the help: its folders and its ways to end a program.
  const std::string help = run({"wine", console_program().string(), "--help"}).output;
  for (const char* words : {"%APPDATA%\\trundlepaths\\trundlepaths.conf", "Pictures folder", "portable",
                            "Ctrl-C or Ctrl-Break", "the console\nwas closed"}) {
    EXPECT_NE(help.find(words), std::string::npos) << words;
  }
  for (const char* words : {"SIGHUP", "SIGTERM", "XDG", "~/.config"}) {
    EXPECT_EQ(help.find(words), std::string::npos) << words;
  }
  const Ran wrong = run_windows({"--no-such-option"});
  EXPECT_EQ(wrong.status, run_linux({"--no-such-option"}).status);
  EXPECT_EQ(wrong.output, run_linux({"--no-such-option"}).output);
  // The command prompt waits for the console program and has its status
  // (read when the echo runs, as a batch file reads it).
  const Finished errorlevel = run_to_end(
      {"wine", "cmd", "/v:on", "/c", on_drive_z(console_program()) + " --volume 200 & echo status !ERRORLEVEL!"}, 60s);
  EXPECT_NE(with_linux_line_ends(errorlevel.output).find("status 2\n"), std::string::npos) << errorlevel.output;
}

// Started with no console at all, as Explorer starts it, the window program
// shows a fault that stops it before its window in a message box, and ends
// with the fault's status once the box is closed.
TEST(WineProgram, WithNoConsoleAFaultBeforeTheWindowIsShownInAMessageBox) {
  ChildProcess program({"wine", "start", "/wait", "/unix", window_program().string(), "--volume", "200"}, true);
  const Finished box = run_to_end({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS$"}, 30s);
  ASSERT_TRUE(box.ok) << "no message box";
  const std::string id = box.output.substr(0, box.output.find('\n'));
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(run_to_end({"xdotool", "key", "--window", id, "Return"}, 10s).ok);
  EXPECT_EQ(program.wait_for_exit(30s), 2);
  program.kill_now();
}

// A Windows path of the Wine prefix as a Linux path.
std::string on_linux(const std::string& windows_path) {
  const Finished found = run_to_end({"winepath", "-u", windows_path}, 30s);
  std::string path = found.output.substr(0, found.output.find('\n'));
  return found.ok ? path : "";
}

std::string windows_variable(const std::string& name) {
  const Finished said = run_to_end({"wine", "cmd", "/c", "echo", "%" + name + "%"}, 30s);
  std::string value = said.output.substr(0, said.output.find_first_of("\r\n"));
  return said.ok ? value : "";
}

// The game in a window under Wine, found on the X server.
class WineWindow {
 public:
  explicit WineWindow(const std::vector<std::string>& args) {
    std::vector<std::string> command = {wine_program()};
    command.insert(command.end(), args.begin(), args.end());
    game_.emplace(command, true);
    const Finished search = run_to_end({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS"}, 30s);
    id_ = search.ok ? search.output.substr(0, search.output.find('\n')) : "";
  }
  ~WineWindow() { game_->kill_now(); }

  const std::string& id() const { return id_; }
  bool press(const std::string& key) { return run_to_end({"xdotool", "key", "--window", id_, key}, 10s).ok; }
  std::optional<int> close() {
    if (id_.empty() || !ask_window_to_close(std::stoul(id_))) return std::nullopt;
    return game_->wait_for_exit(20s);
  }
  std::string output() const { return game_->output(); }

  // Waits until the window shows the picture.
  bool shows(const RgbPicture& expected, const fs::path& grab) {
    for (int tries = 0; tries < 80; ++tries) {
      std::this_thread::sleep_for(250ms);
      fs::remove(grab);
      if (!run_to_end({"import", "-window", id_, "png:" + grab.string()}, 10s).ok) continue;
      if (const auto grabbed = testing::read_rgb_png(grab.string()); grabbed && match_window(expected, *grabbed).matches()) {
        return true;
      }
    }
    return false;
  }

 private:
  std::optional<ChildProcess> game_;
  std::string id_;
};

bool wait_for_text(const fs::path& file, const std::string& text) {
  for (int tries = 0; tries < 80; ++tries) {
    if (read_text(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(250ms);
  }
  return false;
}

// Alt+M changes a setting, so the window writes the file; the next start
// reads it back, which the next Alt+M shows by turning the sound on again.
TEST(WineWindowRun, KeepsItsSettingsInTheApplicationDataFolder) {
  const std::string appdata = windows_variable("APPDATA");
  ASSERT_FALSE(appdata.empty());
  const fs::path settings = on_linux(appdata + "\\trundlepaths\\trundlepaths.conf");
  ASSERT_FALSE(settings.empty());
  fs::remove(settings);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  {
    WineWindow window({});
    ASSERT_FALSE(window.id().empty()) << window.output();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(window.press("alt+m"));
    EXPECT_TRUE(wait_for_text(settings, "mute = true")) << read_text(settings);
    EXPECT_EQ(window.close(), 0) << window.output();
  }
  {
    WineWindow window({});
    ASSERT_FALSE(window.id().empty()) << window.output();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(window.press("alt+m"));
    EXPECT_TRUE(wait_for_text(settings, "mute = false")) << read_text(settings);
    EXPECT_EQ(window.close(), 0) << window.output();
  }
  EXPECT_EQ(listed(files_under(settings.parent_path())), listed({"trundlepaths.conf"}));
  fs::remove(settings);
}

// Wine gives a console program's Ctrl-C (SIGINT) to its console handler:
// the same line, status and recording as the Linux program's.
TEST(WineWindowRun, CtrlCEndsTheGameAsOnLinux) {
  const Scratch scratch("wine_interrupt");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  struct Interrupted {
    std::optional<int> status;
    std::string output;
    std::string recording;
  };
  const auto interrupt = [&](const std::string& program, const fs::path& recording, const std::string& named) {
    ChildProcess game({program, "--no-settings", "--record", named}, true);
    const Finished search = run_to_end({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS"}, 30s);
    EXPECT_TRUE(search.ok) << program;
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(game.signal(SIGINT)) << program;
    Interrupted ended{game.wait_for_exit(20s), "", ""};
    game.kill_now();
    ended.output = with_linux_line_ends(game.output());
    ended.recording = read_text(recording);
    return ended;
  };
  const fs::path linux_keys = scratch.folder() / "linux.txt";
  const fs::path windows_keys = scratch.folder() / "windows.txt";
  const Interrupted linux = interrupt(TP_PROGRAM, linux_keys, linux_keys.string());
  const Interrupted windows = interrupt(wine_program(), windows_keys, on_drive_z(windows_keys));
  EXPECT_EQ(linux.status, 130);
  EXPECT_EQ(windows.status, linux.status);
  EXPECT_EQ(windows.output, linux.output);
  EXPECT_EQ(windows.recording, linux.recording);
}

// Alt+S saves the picture the window shows into the Pictures folder, as
// the headless machine saves the same screen.
TEST(WineWindowRun, SavesTheScreenshotInThePicturesFolder) {
  const Scratch scratch("wine_screenshot");
  const fs::path headless = scratch.folder() / "headless.png";
  const Ran first_screen = run_linux({"--headless", "--screenshot", headless.string()});
  ASSERT_TRUE(first_screen.status.has_value()) << first_screen.output;
  const auto expected = testing::read_rgb_png(headless.string());
  ASSERT_TRUE(expected.has_value());
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  WineWindow window({"--no-settings"});
  ASSERT_FALSE(window.id().empty()) << window.output();
  ASSERT_TRUE(window.shows(*expected, scratch.folder() / "grab.png"));
  EXPECT_TRUE(window.press("alt+s"));
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(window.close(), 0);

  const std::string told = window.output();
  const std::string start = "screenshot saved to '";
  const std::size_t at = told.find(start);
  ASSERT_NE(at, std::string::npos) << told;
  const std::string saved = told.substr(at + start.size(), told.find('\'', at + start.size()) - at - start.size());
  const std::string pictures = windows_variable("USERPROFILE") + "\\Pictures\\";
  EXPECT_EQ(saved.substr(0, pictures.size()), pictures) << saved;
  const fs::path file = on_linux(saved);
  EXPECT_TRUE(bytes_of(file) == bytes_of(headless)) << saved;
  // The 4:3 one beside it.
  const std::size_t wide_at = told.find("at 4:3, to '");
  ASSERT_NE(wide_at, std::string::npos) << told;
  const std::size_t wide_start = wide_at + std::strlen("at 4:3, to '");
  const std::string wide = told.substr(wide_start, told.find('\'', wide_start) - wide_start);
  EXPECT_EQ(wide.substr(0, pictures.size()), pictures) << wide;
  const auto wide_picture = testing::read_rgb_png(on_linux(wide));
  ASSERT_TRUE(wide_picture.has_value()) << wide;
  EXPECT_EQ(wide_picture->width * 3, wide_picture->height * 4);
  fs::remove(file);
  fs::remove(on_linux(wide));
}

// A maze file alone on the command line, as a drop on the program or Explorer
// gives it: played as with --maze, a refusal told with the path as given.
TEST(WineProgram, AMazeFileAloneIsPlayedAsWithMaze) {
  const Scratch scratch("wine_maze_alone");
  const fs::path bad = scratch.folder() / "Spiel Pfade \xc3\xa4" / "not a maze.maze";
  fs::create_directories(bad.parent_path());
  std::ofstream(bad) << "nonsense\n";
  const Ran alone = run({"wine", console_program().string(), on_drive_z(bad)});
  const Ran with_maze = run({"wine", console_program().string(), "--maze", on_drive_z(bad)});
  EXPECT_EQ(alone.status, 2) << alone.output;
  EXPECT_EQ(alone.output, with_maze.output);
  EXPECT_NE(alone.output.find(on_drive_z(bad)), std::string::npos) << "one backslash each: " << alone.output;
  const Ran not_a_maze = run({"wine", console_program().string(), on_drive_z(scratch.folder() / "keys.txt")});
  EXPECT_NE(not_a_maze.output.find("unexpected argument '" + on_drive_z(scratch.folder() / "keys.txt") + "'"),
            std::string::npos)
      << not_a_maze.output;

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WineWindow window({on_drive_z(fs::path(TP_TEST_DATA) / ".." / "mazes" / "spiral.maze")});
  EXPECT_FALSE(window.id().empty()) << window.output();
  EXPECT_EQ(window.close(), 0) << window.output();
}


// The game in a window with the program named, as the window run above.
class WineWindowOf : public WineWindow {
 public:
  WineWindowOf(const fs::path& program, const std::vector<std::string>& args)
      : WineWindow((setenv("TP_WINDOWS_PROGRAM", program.c_str(), 1), args)) {
    setenv("TP_WINDOWS_PROGRAM", window_program_was_.c_str(), 1);
  }

 private:
  static inline const std::string window_program_was_ = std::getenv("TP_WINDOWS_PROGRAM");
};

// A file named "portable" beside the program: the settings and the
// screenshots stay in its folder, %APPDATA% is left alone.
TEST(WineWindowRun, InPortableModeKeepsItsSettingsAndScreenshotsBesideTheProgram) {
  const Scratch scratch("wine_portable");
  const fs::path stick = scratch.folder() / "USB Stick \xc3\xa4";
  fs::create_directories(stick);
  fs::copy_file(window_program(), stick / "trundlepaths.exe");
  std::ofstream(stick / "portable").close();
  const fs::path usual = on_linux(windows_variable("APPDATA") + "\\trundlepaths\\trundlepaths.conf");
  fs::remove(usual);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    WineWindowOf window(stick / "trundlepaths.exe", {});
    ASSERT_FALSE(window.id().empty()) << window.output();
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(window.press("alt+m"));
    EXPECT_TRUE(wait_for_text(stick / "trundlepaths" / "trundlepaths.conf", "mute = true"));
    EXPECT_TRUE(window.press("alt+s"));
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(window.close(), 0);
    EXPECT_NE(window.output().find("\\USB Stick \xc3\xa4\\trundlepaths-"), std::string::npos) << window.output();
  }
  EXPECT_FALSE(fs::exists(usual)) << "the settings went to %APPDATA% too";
  std::size_t pictures = 0;
  for (const auto& entry : fs::directory_iterator(stick)) pictures += entry.path().extension() == ".png";
  EXPECT_EQ(pictures, 2u) << "the screenshot and its 4:3 one beside the program";
}

std::string registry_value(const std::string& key, const std::string& name) {
  std::vector<std::string> command = {"wine", "reg", "query", key, "/ve"};
  if (!name.empty()) command.back() = "/v", command.push_back(name);
  const Finished query = run_to_end(command, 30s);
  return query.ok ? with_linux_line_ends(query.output) : "";
}

bool registry_key_is_there(const std::string& key) { return run_to_end({"wine", "reg", "query", key}, 30s).ok; }

// The installer, silent (/S), as a user without administrator rights: the
// game, its mazes, a Start menu entry, an entry in Apps and maze files that
// open with the game; the silent uninstall takes all of it away but the
// player's settings and records.
TEST(WineInstaller, InstallsForTheUserOpensAMazeAndUninstallsLeavingTheSettings) {
  const char* installer = std::getenv("TP_WINDOWS_INSTALLER");
  ASSERT_NE(installer, nullptr);
  const Finished installed = run_to_end({"wine", installer, "/S"}, 120s);
  ASSERT_TRUE(installed.ok) << installed.output;

  const std::string folder = windows_variable("LOCALAPPDATA") + "\\Programs\\TRUNDLEPATHS";
  const fs::path on_disk = on_linux(folder);
  for (const char* file : {"trundlepaths.exe", "trundlepaths.com", "uninstall.exe", "README.txt", "LICENSE.txt",
                           "COPYRIGHT.txt", "licences/SDL2.txt", "licences/libpng.txt", "licences/zlib.txt",
                           "mazes/spiral.maze", "mazes/zigzag.maze", "mazes/first_steps.maze"}) {
    EXPECT_TRUE(fs::is_regular_file(on_disk / file)) << file;
  }
  EXPECT_TRUE(bytes_of(on_disk / "trundlepaths.exe").size() > 0);
  const std::string apps = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TRUNDLEPATHS";
  EXPECT_NE(registry_value(apps, "DisplayName").find("REG_SZ    TRUNDLEPATHS\n"), std::string::npos);
  EXPECT_NE(registry_value(apps, "DisplayVersion").find("REG_SZ    1.0.0\n"), std::string::npos);
  EXPECT_NE(registry_value(apps, "UninstallString").find("\"" + folder + "\\uninstall.exe\""), std::string::npos)
      << registry_value(apps, "UninstallString");
  EXPECT_NE(registry_value(apps, "DisplayIcon").find(folder + "\\trundlepaths.exe,0"), std::string::npos);
  const std::string classes = "HKCU\\Software\\Classes";
  EXPECT_NE(registry_value(classes + "\\.maze", "").find("REG_SZ    TRUNDLEPATHS.maze\n"), std::string::npos);
  EXPECT_NE(registry_value(classes + "\\TRUNDLEPATHS.maze\\DefaultIcon", "").find(folder + "\\trundlepaths.exe,0"),
            std::string::npos);
  EXPECT_NE(registry_value(classes + "\\TRUNDLEPATHS.maze\\shell\\open\\command", "")
                .find("\"" + folder + "\\trundlepaths.exe\" \"%1\""),
            std::string::npos);
  const std::string appdata = windows_variable("APPDATA");
  const fs::path shortcut = on_linux(appdata + "\\Microsoft\\Windows\\Start Menu\\Programs\\TRUNDLEPATHS.lnk");
  EXPECT_TRUE(fs::is_regular_file(shortcut)) << shortcut;

  // A maze file opened as Explorer opens it: its type by its ending, the
  // type's command with the file for %1. (Wine's own ShellExecute reads the
  // machine's classes alone, not the user's, so the test follows the
  // user's classes as Explorer does.)
  const Scratch scratch("wine_installed");
  const fs::path maze = scratch.folder() / "Spiel Pfade \xc3\xa4.maze";
  fs::copy_file(on_disk / "mazes" / "spiral.maze", maze);
  const std::string type_line = registry_value(classes + "\\.maze", "");
  const std::string type = type_line.substr(type_line.find("REG_SZ    ") + 10, type_line.find('\n', type_line.find("REG_SZ")) -
                                                                                 type_line.find("REG_SZ    ") - 10);
  const std::string open_line = registry_value(classes + "\\" + type + "\\shell\\open\\command", "");
  const std::size_t quote = open_line.find('"');
  ASSERT_NE(quote, std::string::npos) << open_line;
  const std::string opener_program = open_line.substr(quote + 1, open_line.find('"', quote + 1) - quote - 1);
  ASSERT_NE(open_line.find("\"" + opener_program + "\" \"%1\""), std::string::npos) << open_line;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ChildProcess opener({"wine", opener_program, on_drive_z(maze)}, true);
  const Finished search = run_to_end({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS$"}, 30s);
  ASSERT_TRUE(search.ok) << "opening a maze file showed no game";
  const std::string window = search.output.substr(0, search.output.find('\n'));
  const std::string pid = run_to_end({"xdotool", "getwindowpid", window}, 10s).output;
  std::string command_line = read_text("/proc/" + pid.substr(0, pid.find('\n')) + "/cmdline");
  std::replace(command_line.begin(), command_line.end(), '\0', ' ');
  std::cout << "opened through the association: " << command_line << '\n';
  EXPECT_NE(command_line.find("trundlepaths.exe"), std::string::npos) << command_line;
  EXPECT_NE(command_line.find("Spiel Pfade \xc3\xa4.maze"), std::string::npos) << command_line;
  EXPECT_TRUE(ask_window_to_close(std::stoul(window)));
  opener.wait_for_exit(20s);
  opener.kill_now();

  // The player's own files, as the game leaves them.
  const fs::path kept = on_linux(appdata + "\\trundlepaths");
  fs::create_directories(kept);
  std::ofstream(kept / "trundlepaths.conf") << "volume = 30\n";
  std::ofstream(kept / "records.txt") << "the player's records\n";
  const Finished uninstalled = run_to_end({"wine", (on_disk / "uninstall.exe").string(), "/S"}, 60s);
  EXPECT_TRUE(uninstalled.ok) << uninstalled.output;
  // The uninstaller goes on from a copy of itself, so its own folder can go.
  for (int tries = 0; tries < 240 && fs::exists(on_disk); ++tries) std::this_thread::sleep_for(250ms);
  EXPECT_FALSE(fs::exists(on_disk)) << listed(files_under(on_disk));
  EXPECT_FALSE(fs::exists(shortcut));
  EXPECT_FALSE(registry_key_is_there(apps));
  EXPECT_FALSE(registry_key_is_there(classes + "\\.maze"));
  EXPECT_FALSE(registry_key_is_there(classes + "\\TRUNDLEPATHS.maze"));
  EXPECT_EQ(read_text(kept / "trundlepaths.conf"), "volume = 30\n");
  EXPECT_EQ(read_text(kept / "records.txt"), "the player's records\n");
  fs::remove_all(kept);
}

}  // namespace
}  // namespace tp::e2e

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (std::getenv("TP_WINDOWS_PROGRAM") == nullptr || std::getenv("TP_WINE_PROGRAM") == nullptr) {
    std::cerr << "wine_program_test: run by scripts/windows_test.sh, which sets TP_WINDOWS_PROGRAM and TP_WINE_PROGRAM\n";
    return 2;
  }
  return RUN_ALL_TESTS();
}
