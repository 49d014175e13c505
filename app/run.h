#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string_view>

#include "app/headless_run.h"
#include "app/options.h"
#include "services/machine_stop.h"

namespace tp {

// What tests may add to a run made in-process.
struct RunHooks {
  // Before the game starts on the headless machine: e.g. line up keys.
  std::function<void(HeadlessPlatform&)> before_headless_game;
  // After the headless run stopped, before its outputs are written.
  std::function<void(const HeadlessOutcome&)> after_headless_game;
};

// The whole program for a command line already read: loads the replay,
// claims the outputs, runs the game in a window or headless, writes the
// outputs. Messages for the user go to `err`, the headless summary to `out`.
// Returns the exit status.
int run(const Options& options, std::ostream& out, std::ostream& err, const RunHooks& hooks = {});

// The same from the arguments after the program's name, with --help,
// --version and option errors answered here.
int run_command_line(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                     const RunHooks& hooks = {});

}  // namespace tp
