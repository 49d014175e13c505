// What a try at the sound device costs, through the window's own opener:
//
//   sound_try_measure [TRIES [PAUSE_MS]]
//
// Makes TRIES tries (default 20), PAUSE_MS apart (default 0), with whatever
// sound driver and server the environment has, and prints for each how long
// it took on the opener's thread and how long the caller, the game's thread
// in the window, spent handing it over; then the mean and the worst of each.
// A device that opens is closed again before the next try, and the time that
// takes told apart.
// Stop or start a sound server while it runs to see both kinds of try.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/sdl/sound_opener.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Figures {
  double total = 0;
  double worst = 0;
  int count = 0;
  void add(double ms) {
    total += ms;
    worst = std::max(worst, ms);
    ++count;
  }
  double mean() const { return count ? total / count : 0; }
};

}  // namespace

int main(int argc, char** argv) {
  const int tries = argc > 1 ? std::atoi(argv[1]) : 20;
  const int pause_ms = argc > 2 ? std::atoi(argv[2]) : 0;
  if (tries < 1 || pause_ms < 0) {
    std::fprintf(stderr, "usage: sound_try_measure [TRIES [PAUSE_MS]]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "sound_try_measure: SDL could not start (%s)\n", SDL_GetError());
    return 1;
  }
  Figures failed, opened, handing, closing;
  {
    tp::SoundOpener opener;
    for (int i = 0; i < tries; ++i) {
      const auto asked = Clock::now();
      opener.start_try();
      const auto handed = Clock::now();
      std::optional<tp::SoundOpener::Outcome> outcome;
      while (!(outcome = opener.take_outcome())) opener.wait(std::chrono::milliseconds(100));
      const auto ended = Clock::now();
      handing.add(ms_between(asked, handed));
      const double took = ms_between(asked, ended);
      (outcome->audio ? opened : failed).add(took);
      std::printf("try %2d: %-8s %8.3f ms on the opener's thread, %6.3f ms handing it over%s%s\n", i + 1,
                  outcome->audio ? "opened" : "failed", took, ms_between(asked, handed),
                  outcome->audio ? "" : "; ", outcome->failure.c_str());
      if (outcome->audio) {
        const auto closing_start = Clock::now();
        outcome->audio.reset();
        closing.add(ms_between(closing_start, Clock::now()));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    }
  }
  SDL_Quit();
  std::printf("failed tries: %d, mean %.3f ms, worst %.3f ms\n", failed.count, failed.mean(), failed.worst);
  std::printf("opened tries: %d, mean %.3f ms, worst %.3f ms\n", opened.count, opened.mean(), opened.worst);
  std::printf("handing a try over: mean %.4f ms, worst %.4f ms\n", handing.mean(), handing.worst);
  std::printf("closing an opened device: mean %.3f ms, worst %.3f ms\n", closing.mean(), closing.worst);
  return 0;
}
