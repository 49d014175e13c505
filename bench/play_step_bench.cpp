#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "bench/headless_screen.h"
#include "maze/show_maze.h"
#include "play/play_loop.h"
#include "services/keyboard.h"

namespace tp {
namespace {

constexpr std::int64_t kStepsPerGame = 10'000;
// The corridor into maze J runs from x 40 to the frame at x 90: forty pixels
// right from the start point and forty back stay clear of every wall.
constexpr std::uint64_t kStepsEachWay = 40;

// Plays the real play loop: right on the first key, then back and forth in
// the entry corridor, and Q at the poll of the last step.
class CorridorRun : public KeyReadHook {
 public:
  std::optional<KeyString> supply(std::uint64_t, ReadKind kind) override {
    if (kind == ReadKind::wait) {
      polls_ = 0;
      return extended_key(scan::kRight);
    }
    ++polls_;
    if (polls_ == kStepsPerGame) return KeyString("Q");
    if (polls_ % kStepsEachWay != 0) return std::nullopt;
    return extended_key((polls_ / kStepsEachWay) % 2 == 1 ? scan::kLeft : scan::kRight);
  }
  void returned(std::uint64_t, ReadKind, const KeyString&) override {}

 private:
  std::uint64_t polls_ = 0;
};

// One step of play on maze J at delay_count 0: the busy delay sleeps on the
// virtual clock, which only moves a number, so what is timed is the step's
// own work (ball erased, score printed, wall and goal pixels read, ball
// drawn, keyboard polled) and the pacing arithmetic around it.
void BM_PlayStep(benchmark::State& state) {
  bench::HeadlessMachine m;
  CorridorRun keys;
  m.services.keyboard.add_hook(keys);
  show_maze(m.screen(), 10);
  GameState game;
  game.play_mode = std::string(kSingleMaze);
  game.delay_count = 0;
  for (auto _ : state) {
    play_loop(game, m.services);
    // The quit leaves the light blue ball in the corridor, where the next
    // game would take it for the goal.
    m.screen().draw_circle(game.ball_x, game.ball_y, game.ball_radius, 0);
  }
  if (!m.platform.tones().empty()) state.SkipWithError("the ball hit a wall: the run left the corridor");
  state.SetItemsProcessed(state.iterations() * kStepsPerGame);
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(kStepsPerGame), benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tp

BENCHMARK_MAIN();
