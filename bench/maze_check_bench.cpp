#include <benchmark/benchmark.h>

#include <string>

#include "maze/maze_catalogue.h"
#include "maze/maze_check.h"
#include "maze/maze_file.h"

// What a maze file costs before it is played: read, checked against the
// maze rules and proved by the search, as --check-maze and --maze do it.

namespace tp {
namespace {

void BM_CheckMazeFile(benchmark::State& state) {
  const MazeDescription& maze = maze_by_number(static_cast<int>(state.range(0)));
  const std::string text = write_maze_file(maze);
  state.SetLabel(std::string(1, maze.letter) + " " + maze.name);
  for (auto _ : state) benchmark::DoNotOptimize(check_maze(text));
}
BENCHMARK(BM_CheckMazeFile)->DenseRange(1, kMazeCount)->Unit(benchmark::kMillisecond);

void BM_ReadMazeFile(benchmark::State& state) {
  const std::string text = write_maze_file(maze_by_number(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(read_maze_file(text));
}
BENCHMARK(BM_ReadMazeFile)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tp

BENCHMARK_MAIN();
