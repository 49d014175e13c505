// A whole game replayed headless, start-up to the rating, in this process:
//
//   replay_bench [benchmark options] [REPLAY]
//
// REPLAY, or else $TP_REPLAY, or else the ten-maze tour beside this file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/options.h"
#include "app/run.h"

namespace tp {
namespace {

std::string replay_path;

double peak_memory_kilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);
}

// Exactly what `trundlepaths --headless --replay REPLAY` does, but without
// starting a process: the wall time is the game's own.
void BM_HeadlessReplay(benchmark::State& state) {
  Options options;
  options.headless = true;
  options.replay_path = replay_path;
  std::string summary;
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run(options, out, err);
    if (status != 0) {
      state.SkipWithError(("the replay stopped with exit status " + std::to_string(status) + ": " + err.str()).c_str());
      break;
    }
    summary = out.str();
  }
  if (!summary.empty()) summary.pop_back();
  state.SetLabel(summary);
  // The whole process's peak, the benchmark library and every run included.
  state.counters["peak_rss_kB"] = peak_memory_kilobytes();
}
BENCHMARK(BM_HeadlessReplay)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string default_replay() {
  if (const char* path = std::getenv("TP_REPLAY")) return path;
  return (std::filesystem::path(__FILE__).parent_path() / "ten_mazes.replay").string();
}

}  // namespace
}  // namespace tp

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 2) {
    std::cerr << "usage: replay_bench [benchmark options] [REPLAY]\n";
    return 2;
  }
  tp::replay_path = argc == 2 ? argv[1] : tp::default_replay();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
