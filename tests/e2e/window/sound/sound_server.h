#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace tp::e2e {

// The programs of the sound server, found where the build found them.
struct SoundServerPrograms {
  std::string pulseaudio;
  std::string pactl;
  std::string parec;
};

// A sound server of the check's own: pulseaudio with one null sink, in a
// folder of its own, run as whoever runs the check. The environment points
// the game, pactl and parec at it and at nothing else, and no client starts
// a server by itself.
class PrivateSoundServer {
 public:
  static constexpr char kSink[] = "game_sink";

  // `folder` must be short: the server's socket lies in it.
  PrivateSoundServer(std::string folder, SoundServerPrograms programs);
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // Starts the server and waits until it answers; why not, when it cannot run.
  std::optional<std::string> start();
  // Kills it as a crash does: its socket stays behind.
  void kill();
  // Stops it where it is (SIGSTOP), as a server that hangs, and lets it go
  // on: its socket takes connections meanwhile and answers none.
  void hang();
  void go_on();
  // What reaches the sink over `length`, recorded from its monitor: 16-bit
  // mono at 48 kHz. Empty when parec did not run.
  std::vector<std::int16_t> record(std::chrono::milliseconds length);
  // The clients connected under this name.
  int clients_named(const std::string& name);
  // The sounds played into the server now.
  int streams();
  // The sink goes, as a sound card unplugged, and a new one comes.
  bool unplug_sink();
  bool plug_sink();
  const std::string& socket_path() const { return socket_; }

 private:
  bool answers();

  std::string folder_;
  std::string socket_;
  SoundServerPrograms programs_;
  std::unique_ptr<testing::ChildProcess> server_;
  int starts_ = 0;
};

// Stands where a server's socket was and drops every connection at once, as
// a server that has gone; each connection is one try of the game's to open
// its sound device.
class DroppingSocket {
 public:
  explicit DroppingSocket(const std::string& path);
  ~DroppingSocket();
  DroppingSocket(const DroppingSocket&) = delete;
  DroppingSocket& operator=(const DroppingSocket&) = delete;

  bool listening() const { return fd_ >= 0; }
  int connections() const { return connections_.load(); }

 private:
  std::string path_;
  int fd_ = -1;
  std::atomic<bool> stop_ = false;
  std::atomic<int> connections_ = 0;
  std::thread thread_;
};

// Whether samples hold a tone and not only silence or noise.
bool holds_tones(const std::vector<std::int16_t>& samples);
std::int16_t loudest(const std::vector<std::int16_t>& samples);

}  // namespace tp::e2e
