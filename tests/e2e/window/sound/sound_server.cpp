#include "sound_server.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "raw_samples.h"
#include "tests/support/text_files.h"

namespace tp::e2e {

using namespace tp::testing;

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48'000;
// A tone at the game's default volume peaks near a quarter of full scale;
// resampled on the way through the server it stays far above this.
constexpr std::int16_t kToneLevel = 1000;
constexpr auto kStartLimit = 10s;
// A recording gives up after this long, or twice its length if longer.
constexpr auto kRecordLimit = 10s;

}  // namespace

PrivateSoundServer::PrivateSoundServer(std::string folder, SoundServerPrograms programs)
    : folder_(std::move(folder)), socket_(folder_ + "/pulse/native"), programs_(std::move(programs)) {
  std::filesystem::create_directories(folder_ + "/pulse");
  std::ofstream(folder_ + "/client.conf") << "autospawn = no\n";
  std::ofstream(folder_ + "/server.pa") << "load-module module-null-sink sink_name=" << kSink << "\n"
                                        << "load-module module-native-protocol-unix\n"
                                        << "set-default-sink " << kSink << "\n";
  setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  setenv("PULSE_RUNTIME_PATH", (folder_ + "/pulse").c_str(), 1);
  setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
  setenv("PULSE_CLIENTCONFIG", (folder_ + "/client.conf").c_str(), 1);
  // The server keeps its cookie under HOME, where its clients look for it.
  setenv("HOME", folder_.c_str(), 1);
}

PrivateSoundServer::~PrivateSoundServer() = default;

bool PrivateSoundServer::answers() { return run_to_end({programs_.pactl, "info"}, 2s).ok; }

std::optional<std::string> PrivateSoundServer::start() {
  const std::string log = folder_ + "/server-" + std::to_string(++starts_) + ".log";
  // As root it warns that it is meant for one user, and runs all the same.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{programs_.pulseaudio, "--daemonize=no", "--exit-idle-time=-1", "-n", "-F",
                               folder_ + "/server.pa", "--use-pid-file=no", "--log-target=stderr"},
      log);
  if (!server_->started()) return programs_.pulseaudio + " could not be started";
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < kStartLimit) {
    if (!server_->running()) return "pulseaudio stopped at once: " + read_text(log);
    if (answers()) return std::nullopt;
    std::this_thread::sleep_for(100ms);
  }
  return "pulseaudio did not answer within " + std::to_string(kStartLimit.count()) + " s: " + read_text(log);
}

void PrivateSoundServer::kill() {
  if (server_) server_->kill_now();
}

void PrivateSoundServer::hang() {
  if (server_) server_->signal(SIGSTOP);
}

void PrivateSoundServer::go_on() {
  if (server_) server_->signal(SIGCONT);
}

std::vector<std::int16_t> PrivateSoundServer::record(std::chrono::milliseconds length) {
  const std::string raw = folder_ + "/recorded.raw";
  std::filesystem::remove(raw);
  // Given a file, parec writes nothing raw to it: the samples go to stdout.
  // Without a latency asked for, they come in lumps of two seconds.
  ChildProcess parec({programs_.parec, "--latency-msec=50", "--raw", "--format=s16le",
                      "--rate=" + std::to_string(kRate), "--channels=1", "--device=" + std::string(kSink) + ".monitor"},
                     raw, false);
  if (!parec.started()) return {};
  // The null sink hands its monitor the sound some while after it was
  // played: the recording goes on until it holds the length asked for.
  const std::uintmax_t wanted = static_cast<std::uintmax_t>(length.count()) * kRate / 1000 * 2;
  const auto since = std::chrono::steady_clock::now();
  std::error_code unknown;
  const auto limit = std::max<std::chrono::steady_clock::duration>(kRecordLimit, 2 * length);
  while (std::chrono::steady_clock::now() - since < limit && parec.running()) {
    const std::uintmax_t size = std::filesystem::file_size(raw, unknown);
    if (!unknown && size >= wanted) break;
    std::this_thread::sleep_for(50ms);
  }
  parec.signal(SIGTERM);
  if (!parec.wait_for_exit(3s)) parec.kill_now();
  return samples_in(raw);
}

int PrivateSoundServer::clients_named(const std::string& name) {
  const Finished listed = run_to_end({programs_.pactl, "list", "short", "clients"}, 2s);
  std::istringstream lines(listed.output);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tab = line.rfind('\t');
    if (tab != std::string::npos && line.substr(tab + 1) == name) ++count;
  }
  return count;
}

int PrivateSoundServer::streams() {
  const Finished listed = run_to_end({programs_.pactl, "list", "short", "sink-inputs"}, 2s);
  return static_cast<int>(std::count(listed.output.begin(), listed.output.end(), '\n'));
}

bool PrivateSoundServer::unplug_sink() {
  return run_to_end({programs_.pactl, "unload-module", "module-null-sink"}, 2s).ok;
}

bool PrivateSoundServer::plug_sink() {
  return run_to_end({programs_.pactl, "load-module", "module-null-sink", "sink_name=" + std::string(kSink)}, 2s).ok;
}

DroppingSocket::DroppingSocket(const std::string& path) : path_(path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof address.sun_path) return;
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  ::unlink(path_.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  thread_ = std::thread([this] {
    while (!stop_.load()) {
      pollfd waiting{fd_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int connection = ::accept(fd_, nullptr, nullptr);
      if (connection < 0) continue;
      ++connections_;
      ::close(connection);
    }
  });
}

DroppingSocket::~DroppingSocket() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
  ::unlink(path_.c_str());
}

std::int16_t loudest(const std::vector<std::int16_t>& samples) {
  int most = 0;
  for (const std::int16_t sample : samples) most = std::max(most, std::abs(static_cast<int>(sample)));
  return static_cast<std::int16_t>(std::min(most, 32767));
}

bool holds_tones(const std::vector<std::int16_t>& samples) { return loudest(samples) >= kToneLevel; }

}  // namespace tp::e2e
