#include <benchmark/benchmark.h>

#include "bench/headless_screen.h"
#include "maze/maze_catalogue.h"
#include "maze/show_maze.h"

namespace tp {
namespace {

// One maze drawn over the one before, as the multi-level game draws it into
// an area blanked only by text; the drawing costs the same either way.
void BM_ShowMaze(benchmark::State& state) {
  bench::HeadlessMachine m;
  const MazeDescription& maze = maze_by_number(static_cast<int>(state.range(0)));
  state.SetLabel(std::string(1, maze.letter) + " " + maze.name);
  for (auto _ : state) {
    show_maze(m.screen(), maze);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShowMaze)->DenseRange(1, kMazeCount)->Unit(benchmark::kMicrosecond);

void BM_ShowAllTenMazes(benchmark::State& state) {
  bench::HeadlessMachine m;
  const auto& catalogue = maze_catalogue();
  for (auto _ : state) {
    for (const MazeDescription& maze : catalogue) show_maze(m.screen(), maze);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShowAllTenMazes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tp

BENCHMARK_MAIN();
