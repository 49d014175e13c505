// The game in a real window, replayed at the real pace, measured from inside:
//
//   window_measure [REPLAY]
//
// REPLAY, or else $TP_REPLAY, or else maze H at level E from tests/replays.
// Over the first seconds of play it takes the CPU time of each of the
// process's threads, the time spent presenting, how many pictures were
// presented and how many changed; then, once the replay is used up and the
// game waits for a key, the CPU time of that wait once it has settled. It
// prints a table and ends the process. Run it under a display
// (scripts/measure_window.sh starts a virtual one).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "bench/thread_cpu.h"
#include "bench/timed_platform.h"
#include "frontend/program.h"
#include "platform/sdl/sdl_platform.h"
#include "play/game_state.h"
#include "replay/replay_file.h"
#include "replay/replayer.h"
#include "services/machine_stop.h"
#include "services/services.h"

namespace tp::bench {
namespace {

using WallClock = std::chrono::steady_clock;

constexpr auto kPlaySpan = std::chrono::seconds(20);
constexpr auto kWaitSpan = std::chrono::seconds(5);
// The wait is measured once its question is on the display.
constexpr auto kWaitSettles = std::chrono::seconds(1);
// The replay of maze H reaches its key wait in under a minute.
constexpr auto kGiveUpAfter = std::chrono::minutes(3);

// Where the CPU time of the threads went, by what the threads do.
struct ThreadShares {
  Duration main{};
  Duration sound{};
  Duration renderer{};
  Duration other{};
};

ThreadShares shares_between(const std::map<long, ThreadTime>& from, const std::map<long, ThreadTime>& to) {
  ThreadShares shares;
  for (const auto& [id, time] : to) {
    const auto before = from.find(id);
    const Duration spent = time.cpu - (before == from.end() ? Duration{} : before->second.cpu);
    if (is_main_thread(id)) {
      shares.main += spent;
    } else if (time.name.starts_with("SDLAudio")) {
      shares.sound += spent;
    } else if (time.name.starts_with("llvmpipe")) {
      shares.renderer += spent;
    } else {
      shares.other += spent;
    }
  }
  return shares;
}

struct Mark {
  WallClock::time_point wall;
  Duration process_cpu{};
  std::map<long, ThreadTime> threads;
  std::uint64_t presents = 0;
  Duration presenting{};
  Duration x_server_cpu{};
  // Only a mark taken on the game's thread knows these.
  Duration game_thread_cpu{};
  Duration game_thread_in_waits{};
};

// The display's server, whose CPU is counted over the same spans when
// $TP_X_SERVER_PID names it (scripts/measure_window.sh does).
long x_server_pid() {
  const char* pid = std::getenv("TP_X_SERVER_PID");
  return pid ? std::atol(pid) : 0;
}

// The platform's counters are read from the game's thread, or from another
// while the game sleeps in its key wait.
Mark mark_now(const SdlPlatform& platform) {
  return Mark{WallClock::now(),          process_cpu(),
              thread_times(),            platform.presents(),
              platform.time_presenting(), other_process_cpu(x_server_pid())};
}

Mark mark_on_game_thread(const SdlPlatform& platform, const TimedPlatform& timed) {
  Mark mark = mark_now(platform);
  mark.game_thread_cpu = this_thread_cpu();
  mark.game_thread_in_waits = timed.cpu_in_waits();
  return mark;
}

struct PlayFigures {
  Mark start;
  Mark end;
  std::uint64_t changed_pictures = 0;
  // Steps at which the picture the step before left was still not on display.
  std::uint64_t late_pictures = 0;
};

class Table {
 public:
  explicit Table(double seconds) : seconds_(seconds) {}
  void heading(const std::string& what) const { std::printf("%s\n", what.c_str()); }
  void row(const std::string& what, const std::string& value, const std::string& target = "") const {
    std::printf("  %-52s %-16s %s\n", what.c_str(), value.c_str(), target.c_str());
  }
  std::string share(Duration cpu) const { return number(100.0 * to_seconds(cpu) / seconds_, 2, "%"); }
  std::string rate(std::uint64_t count) const { return number(static_cast<double>(count) / seconds_, 1, " /s"); }

  static std::string number(double value, int decimals, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
    return text;
  }

 private:
  double seconds_;
};

double seconds_between(const Mark& from, const Mark& to) {
  return std::chrono::duration<double>(to.wall - from.wall).count();
}

void print_play(const SdlPlatform& platform, const PlayFigures& play) {
  const Table table(seconds_between(play.start, play.end));
  const ThreadShares threads = shares_between(play.start.threads, play.end.threads);
  const Duration in_waits = play.end.game_thread_in_waits - play.start.game_thread_in_waits;
  const Duration own_work = play.end.game_thread_cpu - play.start.game_thread_cpu - in_waits;
  const Duration presenting = play.end.presenting - play.start.presenting;
  const std::uint64_t presents = play.end.presents - play.start.presents;
  const double refresh_hz = 1.0 / to_seconds(platform.refresh_period());

  table.heading("play at level E, " + Table::number(seconds_between(play.start, play.end), 1, " s") +
                " (CPU as % of one core)");
  table.row("CPU, whole process", table.share(play.end.process_cpu - play.start.process_cpu));
  table.row("  game thread, the game's own work (outside waits)", table.share(own_work), "< 3%");
  table.row("  game thread inside the window's waits (presents)", table.share(in_waits));
  table.row("  sound thread", table.share(threads.sound));
  table.row("  renderer's threads (llvmpipe)", table.share(threads.renderer));
  table.row("  other threads", table.share(threads.other));
  if (x_server_pid() > 0) table.row("X server", table.share(play.end.x_server_cpu - play.start.x_server_cpu));
  table.row("wall time inside present", table.share(presenting));
  table.row("  a present takes",
            Table::number(presents ? 1e3 * to_seconds(presenting) / static_cast<double>(presents) : 0.0, 2, " ms"));
  table.row("changed pictures", table.rate(play.changed_pictures));
  table.row("presents", table.rate(presents),
            "<= min(changes, " + Table::number(refresh_hz, 1, " Hz refresh)"));
  table.row("steps finding the last step's picture not shown", std::to_string(play.late_pictures), "0");
}

void print_wait(const Mark& start, const Mark& end, std::uint64_t read) {
  const Table table(seconds_between(start, end));
  const ThreadShares threads = shares_between(start.threads, end.threads);
  table.heading("key wait at read " + std::to_string(read) + ", " + Table::number(seconds_between(start, end), 1, " s") +
                " from " + std::to_string(kWaitSettles.count()) + " s after it began");
  table.row("CPU, whole process", table.share(end.process_cpu - start.process_cpu), "< 1%");
  table.row("  game thread", table.share(threads.main));
  table.row("  sound thread", table.share(threads.sound));
  table.row("  renderer's and other threads", table.share(threads.renderer + threads.other));
  if (x_server_pid() > 0) table.row("X server", table.share(end.x_server_cpu - start.x_server_cpu));
  table.row("presents", std::to_string(end.presents - start.presents));
}

// Watches every read of the keyboard: the first poll starts the play span,
// and the first key wait after the replay is used up starts the wait span,
// which a thread of its own ends.
class Measurer : public KeyReadHook {
 public:
  Measurer(const SdlPlatform& platform, const TimedPlatform& timed, const PictureSource& picture,
           const Replayer& replayer)
      : platform_(platform), timed_(timed), picture_(picture), replayer_(replayer) {}

  std::optional<KeyString> supply(std::uint64_t read, ReadKind kind) override {
    if (kind == ReadKind::poll) watch_play();
    if (kind == ReadKind::wait && replayer_.used_up() && !wait_started_) start_wait(read);
    return std::nullopt;
  }
  void returned(std::uint64_t, ReadKind, const KeyString&) override {}

 private:
  // A step of play draws and then reads the keys; its picture goes on the
  // display in the next step's delay.
  void watch_play() {
    const std::uint64_t version = picture_.picture().version;
    if (!play_started_) {
      play_started_ = true;
      play_.start = mark_on_game_thread(platform_, timed_);
      last_version_ = version;
      return;
    }
    if (play_done_) return;
    if (platform_.presented_version() < last_version_) ++play_.late_pictures;
    if (version != last_version_) ++play_.changed_pictures;
    last_version_ = version;
    if (WallClock::now() - play_.start.wall >= kPlaySpan) {
      play_.end = mark_on_game_thread(platform_, timed_);
      play_done_ = true;
    }
  }

  // The game now sleeps inside the window's key wait, which only a key or a
  // closed window would end. The measurement is complete after the span, so
  // the process ends there, from this thread.
  void start_wait(std::uint64_t read) {
    wait_started_ = true;
    if (!play_done_) {
      std::cerr << "window_measure: the game waited for a key before " << kPlaySpan.count()
                << " s of play were measured\n";
      std::_Exit(1);
    }
    std::thread([this, read] {
      std::this_thread::sleep_for(kWaitSettles);
      const Mark start = mark_now(platform_);
      std::this_thread::sleep_for(kWaitSpan);
      const Mark end = mark_now(platform_);
      print_play(platform_, play_);
      print_wait(start, end, read);
      std::printf("peak memory (RSS)  %.1f MB\n", peak_memory_megabytes());
      std::fflush(stdout);
      std::_Exit(0);
    }).detach();
  }

  const SdlPlatform& platform_;
  const TimedPlatform& timed_;
  const PictureSource& picture_;
  const Replayer& replayer_;
  PlayFigures play_;
  std::uint64_t last_version_ = 0;
  bool play_started_ = false;
  bool play_done_ = false;
  bool wait_started_ = false;
};

std::string default_replay() {
  if (const char* path = std::getenv("TP_REPLAY")) return path;
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "replays" / "maze_h.replay")
      .string();
}

std::optional<std::vector<ReplayEntry>> load_replay(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) {
    std::cerr << "window_measure: cannot read the replay '" << path << "'\n";
    return std::nullopt;
  }
  auto parsed = parse_replay(text.str());
  if (auto* error = std::get_if<ReplayError>(&parsed)) {
    std::cerr << "window_measure: replay '" << path << "' line " << error->line << ": " << error->what << '\n';
    return std::nullopt;
  }
  return std::get<std::vector<ReplayEntry>>(std::move(parsed));
}

int measure(const std::string& replay_path) {
  auto entries = load_replay(replay_path);
  if (!entries) return 2;
  std::thread([] {
    std::this_thread::sleep_for(kGiveUpAfter);
    std::cerr << "window_measure: no key wait after the replay within " << kGiveUpAfter.count() << " minutes\n";
    std::_Exit(1);
  }).detach();

  try {
    // The replay plays on whatever the virtual display does with the focus.
    SdlPlatform::Options options;
    options.settings.focus_pause = false;
    SdlPlatform platform(options);
    if (!platform.has_sound()) std::cerr << "window_measure: no sound device, so no sound thread is measured\n";
    TimedPlatform timed(platform);
    Services services(timed);
    Replayer replayer(std::move(*entries));
    Measurer measurer(platform, timed, services.screen, replayer);
    services.keyboard.add_hook(measurer);
    services.keyboard.add_hook(replayer);
    GameState game;
    run_program(game, services);
  } catch (const SdlUnavailable& unavailable) {
    std::cerr << "window_measure: " << unavailable.what() << '\n';
    return unavailable.exit_status;
  } catch (const MachineStop& stop) {
    std::cerr << "window_measure: the game stopped before its key wait: " << stop.what() << '\n';
    return 1;
  }
}

}  // namespace
}  // namespace tp::bench

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: window_measure [REPLAY]\n";
    return 2;
  }
  return tp::bench::measure(argc == 2 ? argv[1] : tp::bench::default_replay());
}
