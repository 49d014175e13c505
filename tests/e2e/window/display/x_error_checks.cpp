#include "x_error_checks.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>

#include "own_x_server.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/support/check_log.h"
#include "x_requests.h"

namespace tp::e2e {

using namespace tp::testing;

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
  std::string given_back() {
    std::fflush(stderr);
    if (saved_ >= 0) dup2(saved_, STDERR_FILENO);
    std::string text;
    if (!file_) return text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* file_;
  int saved_;
};

struct ErrorCase {
  const char* name;
  WrongRequest request;
  // The refusal the wait ends with; nothing when the game plays on.
  std::optional<std::string> refusal;
};

const ErrorCase kErrorCases[] = {
    {"a window gone that is not the game's", WrongRequest::show_missing_window, std::nullopt},
    {"a request refused", WrongRequest::delete_by_missing_atom, "BadAtom (invalid Atom parameter) in X_DeleteProperty"},
};

std::string told(const std::optional<std::string>& refusal) { return refusal ? "'" + *refusal + "'" : "nothing"; }

void check_error_case(SdlPlatform& platform, const ErrorCase& c) {
  const std::string name = c.name;
  std::optional<std::string> refusal;
  bool asked = false;
  try {
    asked = make_wrong_request(c.request);
    platform.wait_until(platform.now() + std::chrono::duration_cast<Duration>(200ms));
  } catch (const DisplayLost& lost) {
    refusal = lost.loss == DisplayLoss::request_refused ? lost.detail : "a loss of another kind";
  }
  check(asked, name + ": the platform's connection is found and asked");
  check(refusal == c.refusal, name + ": the wait ends with " + told(c.refusal) + " (" + told(refusal) + ")");
}

}  // namespace

void check_x_errors(const std::string& xvfb) {
  std::cout << "-- errors on the platform's own connection" << std::endl;
  OwnXServer server(xvfb);
  if (!check(server.ready(), "X errors: an X server of its own starts")) return;
  setenv("DISPLAY", server.display().c_str(), 1);
  void* const before = current_error_handler();
  KeptStderr kept;
  try {
    SdlPlatform::Options options;
    options.settings.mute = true;
    SdlPlatform platform(options);
    for (const ErrorCase& c : kErrorCases) check_error_case(platform, c);
  } catch (const std::exception& failure) {
    check(false, std::string("X errors: the platform opens its window (") + failure.what() + ")");
  }
  const std::string said = kept.given_back();
  if (!check(said.empty(), "X errors: nothing reaches stderr")) std::cout << said << "(end)\n";
  check(current_error_handler() == before, "X errors: Xlib's error handler is back as it was");
}

}  // namespace tp::e2e
