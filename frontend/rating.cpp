#include "frontend/rating.h"

#include <array>
#include <limits>

#include "frontend/answers.h"
#include "play/play_panel.h"
#include "play/text_lines.h"

namespace tp {
namespace {

struct Band {
  int below;  // the band holds the scores under this; the last band has no limit
  int pointer_row;
};
constexpr int kNoLimit = std::numeric_limits<int>::max();
constexpr std::array<Band, 5> kBands = {{{25, 14}, {50, 13}, {75, 12}, {100, 11}, {kNoLimit, 10}}};

// A tune's rule: a counter runs from `from` to `to` by `by`, both ends
// included, and for every value plays the tones at these offsets from it.
// The whole run is repeated `passes` times.
struct ToneOffset {
  int from_counter;
  double ticks;
};
struct TuneRule {
  int passes;
  int from;
  int to;
  int by;
  std::array<ToneOffset, 2> tones;
  int tones_per_value;
};
constexpr std::array<TuneRule, 5> kTunes = {{
    {1, 400, 100, -5, {{{10, 0.5}, {-10, 0.5}}}, 2},      // falling pairs, 410/390 to 110/90 Hz
    {1, 1000, 500, -25, {{{100, 1}, {-100, 1}}}, 2},      // falling pairs, 1100/900 to 600/400 Hz
    {5, 1000, 1100, 25, {{{-900, 1}, {200, 0.5}}}, 2},    // pairs 100/1200 to 200/1300 Hz
    {5, 900, 500, -50, {{{200, 1}, {0, 0}}}, 1},          // falling run 1100 to 700 Hz
    {10, 2000, 2500, 50, {{{0, 0.5}, {0, 0}}}, 1},        // rising run 2000 to 2500 Hz
}};

constexpr int kPointerCharacter = 26;  // the right arrow

constexpr TextLine kPlayAgain[] = {
    {18, 29, "PLAY AGAIN?"},
    {19, 32, "(Y/N)"},
};

constexpr int kTextColumns = 80;

const Band& band_entry(int band) { return kBands.at(static_cast<std::size_t>(band - 1)); }

bool counter_runs_on(const TuneRule& rule, int value) { return rule.by > 0 ? value <= rule.to : value >= rule.to; }

void write_pointer(Screen& screen, int row) {
  const char pointer[] = {static_cast<char>(kPointerCharacter), '\0'};
  write_line(screen, {row, rating_table::kPointerColumn, pointer});
}

// Leaving the game: from the graphics screen back to the empty 80-column
// text screen.
[[noreturn]] void leave_program(Services& services) {
  services.screen.clear_screen();
  services.screen.set_text_width(kTextColumns);
  services.screen.enter_text_mode();
  services.screen.clear_screen();
  services.end_program();
}

}  // namespace

int rating_band(int score) {
  int band = 1;
  while (score >= band_entry(band).below) ++band;
  return band;
}

int rating_pointer_row(int band) { return band_entry(band).pointer_row; }

std::string rating_name(int band) {
  const std::string_view text = rating_table_text(rating_pointer_row(band));
  return std::string(text.substr(text.rfind('-') + 1));
}

std::vector<TuneTone> rating_tune(int band) {
  const TuneRule& rule = kTunes.at(static_cast<std::size_t>(band - 1));
  std::vector<TuneTone> tune;
  for (int pass = 0; pass < rule.passes; ++pass) {
    for (int value = rule.from; counter_runs_on(rule, value); value += rule.by) {
      for (int t = 0; t < rule.tones_per_value; ++t) {
        const ToneOffset& tone = rule.tones.at(static_cast<std::size_t>(t));
        tune.push_back({value + tone.from_counter, tone.ticks});
      }
    }
  }
  return tune;
}

void show_rating(GameState& game, Services& services) {
  const int band = rating_band(game.score);
  write_pointer(services.screen, rating_pointer_row(band));
  // Each tone waits for the one before; the last one is still sounding when
  // the question appears, and keys typed meanwhile wait to answer it.
  for (const TuneTone& tone : rating_tune(band)) services.speaker.play_tone(tone.frequency_hz, tone.ticks);
  write_lines(services.screen, kPlayAgain);
  if (!wait_for_yes_or_no(game, services)) leave_program(services);
}

}  // namespace tp
