/*
 * Provokes a BadWindow error inside this process and checks how the platform reports it. DISPLAY
 * is set to the fresh server before the platform is built. Stderr is captured from before that
 * point until after the platform is gone, and the error handler is compared across the same span.
 * The checks on the outcome come last, once stderr is back in place.
 */
#include "refused_request.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>

#include "own_x_server.h"
#include "platform/sdl/sdl_platform.h"
#include "sdl_game_e2e/check_log.h"
#include "x_requests.h"

namespace tp::e2e {
namespace {

using namespace std::chrono_literals;

// Standard error goes to a file while it is kept, so what Xlib says is seen.
class KeptStderr {
 public:
  KeptStderr() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    if (file_) dup2(fileno(file_), STDERR_FILENO);
  }
  ~KeptStderr() {
    if (file_) std::fclose(file_);
    if (saved_ >= 0) close(saved_);
  }
  // Only this puts stderr back; the destructor merely closes the file and the saved descriptor, so
  // this must run first.
  std::string given_back() {
    std::fflush(stderr);
    if (saved_ >= 0) dup2(saved_, STDERR_FILENO);
    std::string text;
    if (!file_) return text;
    // The duplicated descriptor shares its offset with file_, which stands at the end after the
    // writing.
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* file_;
  int saved_;
};

}  // namespace

void check_refused_request(const std::string& xvfb) {
  std::cout << "-- a request refused" << std::endl;
  OwnXServer server(xvfb);
  if (!check(server.ready(), "refused request: an X server of its own starts")) return;
  setenv("DISPLAY", server.display().c_str(), 1);
  void* const before = current_error_handler();

  std::optional<DisplayLost> lost;
  bool asked = false;
  KeptStderr kept;
  try {
    SdlPlatform::Options options;
    options.mute = true;
    SdlPlatform platform(options);
    asked = ask_to_show_missing_window();
    // The 2 seconds bound the wait: if no refusal arrives, lost stays empty and the check on it
    // fails.
    if (asked) platform.wait_until(platform.now() + std::chrono::duration_cast<Duration>(2s));
  } catch (const DisplayLost& display_lost) {
    lost = display_lost;
  } catch (const std::exception& failure) {
    std::cout << "the platform failed: " << failure.what() << '\n';
  }
  const std::string said = kept.given_back();

  check(asked, "refused request: the window's connection is found and asked");
  const std::string expected = "BadWindow (invalid Window parameter) in X_MapWindow";
  check(lost && lost->loss == DisplayLoss::request_refused && lost->what() == expected,
        "refused request: the wait ends with the refusal, '" + expected + "' (" +
            (lost ? std::string(lost->what()) : std::string("nothing")) + ")");
  if (!check(said.empty(), "refused request: nothing reaches stderr")) std::cout << said << "(end)\n";
  check(current_error_handler() == before, "refused request: Xlib's error handler is back as it was");
}

}  // namespace tp::e2e
