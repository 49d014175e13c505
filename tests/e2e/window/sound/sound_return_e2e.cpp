// The sound device lost and found again, for real, with the game in a window
// on a virtual X server, its keys from a replay in REPLAYS:
//
//   server-restarted  a sound server of the check's own is killed mid-game and
//                     started again a few seconds later
//   server-late       the game starts before the sound server
//   server-hung       the game starts while the sound server hangs (SIGSTOP),
//                     which then goes on
//   sink-replugged    the server's only sink goes while the game waits for a
//                     key, and a new one comes
//   server-muted      a muted game next to a running server
//   disk-full         SDL's disk driver writing to a full tmpfs, then room made
//   quick-start       the first tune follows the first keys at once, while the
//                     server is still getting the game's new sound going
//
// Each case checks what the player reads on stderr, line for line, what
// reaches the server (or the disk driver's file) and the exit status.
//
//   sound_return_e2e CASE PROGRAM XDOTOOL REPLAYS [PULSEAUDIO PACTL PAREC]
//
// Run under xvfb-run. A case that cannot run here (no pulseaudio, not allowed
// to mount) says why and exits 77, which CTest counts as skipped.

#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/x_window.h"
#include "tests/support/check_log.h"
#include "tests/support/child_process.h"
#include "tests/support/text_files.h"
#include "raw_samples.h"
#include "sound_comparison.h"
#include "sound_server.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kSkipped = 77;
constexpr char kWentAway[] = "trundlepaths: the sound device went away; the game plays on silently";
constexpr char kBack[] = "trundlepaths: the sound is back";
constexpr char kScreenshotSaved[] = "trundlepaths: screenshot saved to ";
constexpr char kNoDevicePrefix[] = "trundlepaths: no sound device (";
constexpr char kNoDeviceSuffix[] = "); the game plays on silently";
// The game tries a missing device again at a tone this long after its last try.
constexpr auto kRetryPause = 3s;
// Long enough for a line the game owes, however loaded the machine.
constexpr auto kLineLimit = 15s;
constexpr auto kWholeCheckLimit = 100s;

std::atomic<pid_t> game_pid{-1};

int skip(const std::string& why) {
  std::cout << "SKIPPED " << why << std::endl;
  return kSkipped;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Whether `holds` comes true within `limit`.
bool within(Clock::duration limit, const std::function<bool()>& holds) {
  const auto since = Clock::now();
  while (!holds()) {
    if (Clock::now() - since >= limit) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

std::string quoted_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n    | " + line;
  return text.empty() ? " (none)" : text;
}

constexpr char kBeeping[] = "beeping_at_the_wall.replay";
constexpr char kWaiting[] = "waiting_at_the_title.replay";
constexpr char kQuickStart[] = "quick_start.replay";

struct Paths {
  std::string program;
  std::string xdotool;
  std::string replays;
  SoundServerPrograms server;
  // Short, for the server's socket; removed at the end when all went well.
  std::string scratch;
};

// The game in its window, its stdout and stderr in a file read as it runs.
class Game {
 public:
  // Without a replay, the keys are the keyboard's from the start.
  Game(const Paths& paths, const std::string& replay, const std::vector<std::string>& options)
      : output_(paths.scratch + "/game.txt") {
    std::vector<std::string> command = {paths.program, "--no-settings"};
    if (!replay.empty()) command.insert(command.end(), {"--replay", paths.replays + "/" + replay});
    command.insert(command.end(), options.begin(), options.end());
    process_.emplace(command, output_);
    game_pid = process_->pid();
    const Finished search =
        run_to_end({paths.xdotool, "search", "--sync", "--onlyvisible", "--name", "^TRUNDLEPATHS$"}, 20s);
    window_ = search.ok ? search.output.substr(0, search.output.find('\n')) : "";
  }
  ~Game() { game_pid = -1; }

  bool shown() const { return !window_.empty(); }
  int colours_shown() const { return shown() ? colours_in_window(std::stoul(window_), 4) : 0; }
  std::vector<std::string> lines() const { return lines_of(read_text(output_)); }

  // Types a key into the window, as xdotool names it.
  bool press(const std::string& key, const Paths& paths) const { return press(std::vector{key}, paths); }
  bool press(const std::vector<std::string>& keys, const Paths& paths) const {
    std::vector<std::string> command = {paths.xdotool, "key", "--window", window_};
    command.insert(command.end(), keys.begin(), keys.end());
    return shown() && run_to_end(command, 10s).ok;
  }

  // Waits for a line starting with `start` to be written.
  bool says(const std::string& start, Clock::duration limit) {
    return within(limit, [&] {
      for (const std::string& line : lines()) {
        if (line.rfind(start, 0) == 0) return true;
      }
      return !process_->running();
    }) && process_->running();
  }

  // Waits for the game to end by itself.
  std::optional<int> ended(std::chrono::milliseconds limit) { return process_->wait_for_exit(limit); }

  std::optional<int> close() {
    if (!process_->running() || !ask_window_to_close(std::stoul(window_))) return std::nullopt;
    return process_->wait_for_exit(10s);
  }

 private:
  std::string output_;
  std::optional<ChildProcess> process_;
  std::string window_;
};

bool started(Game& game) { return check(game.shown(), "the game's window shows"); }

// From the start, the machine may hold the game's first tone up to a second
// while the sound device gets going.
void check_heard(PrivateSoundServer& server, const std::string& when, std::chrono::milliseconds length = 500ms) {
  const std::vector<std::int16_t> samples = server.record(length);
  check(holds_tones(samples), "the game's tones reach the server " + when + " (" + std::to_string(samples.size()) +
                                  " samples recorded, the loudest " + std::to_string(loudest(samples)) + ")");
}

void check_closes(Game& game) {
  const std::optional<int> status = game.close();
  check(status == 0, "closing the window ends the game with status 0 (" +
                         (status ? std::to_string(*status) : std::string("not ended")) + ")");
}

void check_lines(const Game& game, const std::vector<std::string>& expected, const std::string& what) {
  const std::vector<std::string> lines = game.lines();
  check(lines == expected, what + ", and nothing of the sound libraries:" + quoted_lines(lines));
}

int server_restarted(const Paths& paths) {
  PrivateSoundServer server(paths.scratch, paths.server);
  if (const auto why = server.start()) return skip("the sound server cannot run here: " + *why);
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  Game game(paths, kBeeping, {});
  if (!started(game)) return 1;
  check_heard(server, "from the start", 1500ms);

  server.kill();
  check(game.says(kWentAway, kLineLimit), "the game says the sound device went away once the server is killed");
  {
    // Each try of the game's knocks once at the socket.
    DroppingSocket gone(server.socket_path());
    if (check(gone.listening(), "a socket that drops every connection stands in for the server")) {
      const auto since = Clock::now();
      std::this_thread::sleep_for(2 * kRetryPause + 1s);
      const double down = seconds_since(since);
      const int tries = gone.connections();
      const int most = static_cast<int>(down / std::chrono::duration<double>(kRetryPause).count()) + 1;
      check(tries >= 1 && tries <= most, "while the server is away the game tries again, at most once per " +
                                             std::to_string(kRetryPause.count()) + " s (" + std::to_string(tries) +
                                             " tries in " + std::to_string(down) + " s)");
    }
  }
  if (const auto why = server.start()) {
    check(false, "the sound server starts again: " + *why);
  } else {
    check(game.says(kBack, kLineLimit), "the game says the sound is back once the server runs again");
    check_heard(server, "again");
  }
  check_closes(game);
  check_lines(game, {kWentAway, kBack}, "stderr holds one line for the loss and one for the return");
  return failures == 0 ? 0 : 1;
}

int server_late(const Paths& paths) {
  PrivateSoundServer server(paths.scratch, paths.server);
  // The server is found able to run before the game starts without it.
  if (const auto why = server.start()) return skip("the sound server cannot run here: " + *why);
  server.kill();
  std::filesystem::remove(server.socket_path());
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  Game game(paths, kBeeping, {});
  if (!started(game)) return 1;
  check(game.says(kNoDevicePrefix, kLineLimit), "the game says it has no sound device");
  // A few tries in silence go by before the server comes.
  std::this_thread::sleep_for(kRetryPause + 1s);
  if (const auto why = server.start()) {
    check(false, "the sound server starts: " + *why);
  } else {
    check(game.says(kBack, kLineLimit), "the game says the sound is back once the server runs");
    check_heard(server, "once it runs");
  }
  check_closes(game);
  const std::vector<std::string> lines = game.lines();
  const bool no_device_once = !lines.empty() && lines[0].rfind(kNoDevicePrefix, 0) == 0 &&
                              lines[0].size() > std::strlen(kNoDeviceSuffix) &&
                              lines[0].ends_with(kNoDeviceSuffix);
  check(lines.size() == 2 && no_device_once && lines[1] == kBack,
        "stderr holds one line for the missing device and one for the return, and nothing of the sound "
        "libraries:" + quoted_lines(lines));
  return failures == 0 ? 0 : 1;
}

int server_hung(const Paths& paths) {
  PrivateSoundServer server(paths.scratch, paths.server);
  if (const auto why = server.start()) return skip("the sound server cannot run here: " + *why);
  server.hang();
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  const std::string pictures = paths.scratch + "/pictures";
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  // A try at a server that hangs waits half a minute for it before it fails,
  // longer than the window is looked for.
  Game game(paths, kBeeping, {});
  if (!started(game)) return 1;
  std::this_thread::sleep_for(kRetryPause + 1s);
  const int colours = game.colours_shown();
  check(colours > 1, "while the try waits on the server the game plays on: its window shows its picture (" +
                         std::to_string(colours) + " colours)");
  check(game.lines().empty(), "and the game says nothing of the sound yet");
  // The sound libraries are kept quiet while a try runs; the game's own
  // lines must not be.
  check(game.press("alt+s", paths), "Alt+S is typed into the window");
  check(game.says(kScreenshotSaved, kLineLimit), "the line for a screenshot taken while the try waits is told");
  server.go_on();
  check_heard(server, "once the server goes on");
  check_closes(game);
  const std::vector<std::string> lines = game.lines();
  check(lines.size() == 1 && lines[0].rfind(kScreenshotSaved, 0) == 0,
        "stderr holds the screenshot's line alone: the silence was never long enough to tell of, and nothing "
        "of the sound libraries:" + quoted_lines(lines));
  return failures == 0 ? 0 : 1;
}

int sink_replugged(const Paths& paths) {
  PrivateSoundServer server(paths.scratch, paths.server);
  if (const auto why = server.start()) return skip("the sound server cannot run here: " + *why);
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  // No tone comes at this wait to try the device at: only SDL's word that a
  // device came can bring the sound back.
  Game game(paths, kWaiting, {});
  if (!started(game)) return 1;
  check(within(kLineLimit, [&] { return server.streams() == 1; }), "the game plays into the server");
  check(server.unplug_sink(), "the server's only sink is unloaded");
  check(game.says(kWentAway, kLineLimit), "the game says the sound device went away");
  std::this_thread::sleep_for(kRetryPause + 1s);
  check(game.lines() == std::vector<std::string>{kWentAway}, "while no sink comes the game says nothing more");
  check(server.plug_sink(), "a new sink is loaded");
  check(game.says(kBack, kLineLimit), "the game says the sound is back as soon as the sink comes");
  check(server.streams() == 1, "the game plays into the server again");
  check_closes(game);
  check_lines(game, {kWentAway, kBack}, "stderr holds one line for the loss and one for the return");
  return failures == 0 ? 0 : 1;
}

int server_muted(const Paths& paths) {
  PrivateSoundServer server(paths.scratch, paths.server);
  if (const auto why = server.start()) return skip("the sound server cannot run here: " + *why);
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  Game game(paths, kBeeping, {"--mute"});
  if (!started(game)) return 1;
  // The beeps go on all the while: each would be a time to try a device.
  std::this_thread::sleep_for(kRetryPause + 1s);
  const int clients = server.clients_named("trundlepaths");
  check(clients == 0, "a muted game never connects to the sound server (" + std::to_string(clients) + " clients)");
  check_closes(game);
  check_lines(game, {}, "stderr is empty");
  return failures == 0 ? 0 : 1;
}

// The quick start's sound, as the server heard it, against the game's
// timeline in the headless WAV of the same keys, by the server's own count of
// samples. The player types soon after the window shows: the first tune
// follows the first keys, while the server may still be getting the game's
// new sound going; the keys of the next game wait in the type-ahead, so that
// it starts as the tune ends, as on the headless machine, and rolls to the
// wall. The first tune must sound whole, and as far before the first beep as
// the WAV has it: a device that had not got going yet puts it late by as
// long as that took, or cuts its start.
int quick_start(const Paths& paths) {
  constexpr std::size_t kWavHeaderBytes = 44;
  constexpr std::int64_t kSamplesPerMs = 48;
  constexpr std::int64_t kRunGap = 5 * kSamplesPerMs;
  // A tone at the game's volume peaks near a quarter of full scale.
  constexpr int kToneLevel = 1000;
  constexpr std::int64_t kLostAtMost = 5 * kSamplesPerMs;
  constexpr std::int64_t kOffAtMost = 10 * kSamplesPerMs;
  // The window's opening, the tune, the roll to the wall and a few beeps.
  constexpr auto kHeard = 8s;

  PrivateSoundServer server(paths.scratch, paths.server);
  if (const auto why = server.start()) return skip("the sound server cannot run here: " + *why);
  std::vector<std::int16_t> heard;
  std::thread recording([&] { heard = server.record(kHeard); });
  // The recording must hear the game's first sample.
  check(within(kLineLimit,
               [&] {
                 return !run_to_end({paths.server.pactl, "list", "short", "source-outputs"}, 2s).output.empty();
               }),
        "the server records its sink");
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  const std::string recorded = paths.scratch + "/game.replay";
  Game game(paths, "", {"--record", recorded});
  const bool shown = started(game);
  // A moment's look at the window first: the null sink takes up to two
  // seconds to take a new sound's first samples, as a device slow to start
  // does, longer than the machine waits for it.
  std::this_thread::sleep_for(1s);
  check(game.press({"y", "space", "n", "e", "a", "Right", "q", "y", "e", "a", "Right"}, paths),
        "the player types the quick start and the next game's keys");
  recording.join();
  check(game.press("q", paths) && game.press("n", paths), "the player ends the game at the wall and leaves");
  check(game.ended(kLineLimit) == 0, "the game ends with status 0");
  if (!shown) return 1;

  const std::string wav = paths.scratch + "/headless.wav";
  if (!check(run_to_end({paths.program, "--headless", "--replay", recorded, "--wav", wav}, 30s).ok,
             "the headless run of the game's recording writes its WAV")) {
    return 1;
  }
  const std::vector<SoundRun> expected = sound_runs(samples_in(wav, kWavHeaderBytes), kRunGap, kToneLevel);
  const std::vector<SoundRun> runs = sound_runs(heard, kRunGap, kToneLevel);
  auto ms = [](std::int64_t samples) { return std::to_string(static_cast<double>(samples) / kSamplesPerMs) + " ms"; };
  if (!check(expected.size() == 2 && runs.size() >= 2,
             "the WAV holds the quick start's tune and the beeps after it, and the server heard both (" +
                 std::to_string(runs.size()) + " runs)")) {
    return 1;
  }
  check(runs[0].length >= expected[0].length - kLostAtMost, "nothing of the first tune is lost (" + ms(runs[0].length) +
                                                                " heard, the WAV's " + ms(expected[0].length) + ")");
  const std::int64_t off = (runs[1].start - runs[0].start) - (expected[1].start - expected[0].start);
  check(std::abs(off) <= kOffAtMost,
        "the first tune sounds on the game's time, as far before the beeps as in the WAV (" + ms(-off) + " late)");
  return failures == 0 ? 0 : 1;
}

// A tmpfs of its own, so that the disk driver's file fills it.
class SmallDisk {
 public:
  SmallDisk(std::string folder, std::size_t bytes) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0) {
      mounted_ = true;
    } else {
      failure_ = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& failure() const { return failure_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string failure_;
};

int disk_full(const Paths& paths) {
  // About 11 s of the device's samples in all; the filler leaves under 3 s.
  constexpr std::size_t kDisk = 1 << 20;
  constexpr std::size_t kRoom = 256 << 10;
  SmallDisk disk(paths.scratch + "/disk", kDisk);
  if (!disk.mounted()) return skip("a small tmpfs cannot be mounted here (" + disk.failure() + "; it needs root)");
  const std::string filler = paths.scratch + "/disk/filler";
  std::ofstream(filler, std::ios::binary) << std::string(kDisk - kRoom, '\0');
  const std::string device_file = paths.scratch + "/disk/device.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", device_file.c_str(), 1);
  Game game(paths, kBeeping, {});
  if (!started(game)) return 1;
  check(game.says(kWentAway, kLineLimit), "the game says the sound device went away once the disk is full");
  std::filesystem::remove(filler);
  check(game.says(kBack, kLineLimit), "the game says the sound is back once the disk has room");
  std::this_thread::sleep_for(1s);
  // The driver began its file anew when the device opened again.
  const std::vector<std::int16_t> samples = samples_in(device_file);
  check(holds_tones(samples), "the device's file holds the tones after the return (" +
                                  std::to_string(samples.size()) + " samples, the loudest " +
                                  std::to_string(loudest(samples)) + ")");
  check_closes(game);
  check_lines(game, {kWentAway, kBack}, "stderr holds one line for the loss and one for the return");
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tp::e2e

int main(int argc, char** argv) {
  using namespace tp::e2e;
  const std::map<std::string, std::function<int(const Paths&)>> cases = {
      {"server-restarted", server_restarted},
      {"server-late", server_late},
      {"server-hung", server_hung},
      {"sink-replugged", sink_replugged},
      {"server-muted", server_muted},
      {"disk-full", disk_full},
      {"quick-start", quick_start}};
  const auto chosen = argc >= 5 ? cases.find(argv[1]) : cases.end();
  if (chosen == cases.end() || (argc != 5 && argc != 8)) {
    std::cerr << "usage: sound_return_e2e CASE PROGRAM XDOTOOL REPLAYS [PULSEAUDIO PACTL PAREC]\n";
    return 2;
  }
  // In the temporary folder: a socket's path has room for about a hundred characters.
  Paths paths{argv[2], argv[3], argv[4], {}, make_scratch_folder("tp_sound", std::filesystem::temp_directory_path()).string()};
  if (argc == 8) paths.server = SoundServerPrograms{argv[5], argv[6], argv[7]};
  if (!check(!paths.scratch.empty(), "a scratch folder is made")) return 1;
  // On a virtual X server OpenGL presents take most of a core from the game.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  // A game that hangs with its device is killed with the check.
  start_watchdog(kWholeCheckLimit, [] {
    if (const pid_t pid = game_pid.load(); pid > 0) kill(pid, SIGKILL);
  });
  const auto start = Clock::now();
  const int status = chosen->second(paths);
  if (status == 0 || status == kSkipped) {
    std::filesystem::remove_all(paths.scratch);
  } else {
    std::cout << "the game's output and the server's logs are kept in " << paths.scratch << '\n';
  }
  std::cout << "took " << seconds_since(start) << " s\n";
  return status;
}
