#include "frontend/start_up.h"

#include "frontend/answers.h"
#include "play/text_lines.h"

namespace tp {
namespace {

constexpr TextLine kMonochromeRefusal[] = {
    {10, 5, "YOUR SYSTEM DOES NOT HAVE THE COLOR GRAPHICS MONITOR ADAPTER."},
    {12, 5, "THIS GAME REQUIRES THIS ADAPTER AND WILL NOT RUN WITHOUT IT."},
    {14, 5, "WE ARE SORRY!      PRESS ANY KEY TO RETURN TO DOS....."},
};

constexpr TextLine kColourQuestion{10, 5, "DO YOU HAVE A COLOR MONITOR? (Y/N)"};

constexpr int kTextColumns = 80;
constexpr int kTextForeground = 7;
constexpr int kTextBackground = 0;
constexpr int kTextBorder = 0;

void set_up_text_screen(Screen& screen) {
  screen.set_text_width(kTextColumns);
  screen.set_colours(kTextForeground, kTextBackground, kTextBorder);
  screen.clear_screen();
}

// The message stays: the screen is still in the mode the program started in,
// so the end of the program leaves it as it is.
[[noreturn]] void refuse_monochrome_display(GameState& game, Services& services) {
  set_up_text_screen(services.screen);
  write_lines(services.screen, kMonochromeRefusal);
  wait_for_any_key(game, services);
  services.end_program();
}

}  // namespace

void set_up_graphics_screen(Services& services, int background_colour, int palette_number) {
  services.screen.enter_graphics_mode();
  services.screen.set_colours(background_colour, palette_number);
  services.screen.clear_screen();
}

void set_up_display(GameState& game, Services& services) {
  if (!services.has_colour_graphics()) refuse_monochrome_display(game, services);
  set_up_text_screen(services.screen);
  write_line(services.screen, kColourQuestion);
  const DisplayChoice choice = wait_for_yes_or_no(game, services) ? kColourMonitor : kOtherMonitor;
  game.background_colour = choice.background_colour;
  game.palette_number = choice.palette_number;
  set_up_graphics_screen(services, game.background_colour, game.palette_number);
}

}  // namespace tp
