#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/headless_screen.h"
#include "maze/show_maze.h"

namespace tp {
namespace {

// The longest line the game prints on the graphics screen: 39 characters.
constexpr std::string_view kLongestLine = "OBJECT: Get to the light blue square !!";
static_assert(kLongestLine.size() == 39);

void BM_PrintText39(benchmark::State& state) {
  bench::HeadlessMachine m;
  for (auto _ : state) {
    m.screen().set_text_cursor(3, 1);
    m.screen().print_text(kLongestLine, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrintText39);

// The score as the play loop prints it, at row 7 column 31.
void BM_PrintNumber(benchmark::State& state) {
  bench::HeadlessMachine m;
  int score = 100;
  for (auto _ : state) {
    m.screen().set_text_cursor(7, 31);
    m.screen().print_number(score, true);
    score = score == 0 ? 100 : score - 1;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrintNumber);

// Reads walk across maze J, so no one pixel stays in a register.
void BM_ReadPixel(benchmark::State& state) {
  bench::HeadlessMachine m;
  show_maze(m.screen(), 10);
  int x = 0;
  int y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.screen().read_pixel(x, y));
    if (++x == Screen::kGraphicsWidth) {
      x = 0;
      y = y + 1 == Screen::kGraphicsHeight ? 0 : y + 1;
    }
  }
}
BENCHMARK(BM_ReadPixel);

}  // namespace
}  // namespace tp

BENCHMARK_MAIN();
