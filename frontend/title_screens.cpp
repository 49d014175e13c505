#include "frontend/title_screens.h"

#include "frontend/answers.h"
#include "frontend/start_up.h"
#include "play/play_panel.h"

namespace tp {
namespace {

// Text at 8 pixels a character leaves 40 columns on the 320-pixel graphics screen. Row 20 starts
// at column 5 with 35 characters and so ends in column 39; a longer wording has to be broken over
// another row.
constexpr TextLine kTitleScreen[] = {
    {1, 10, "*** TRUNDLEPATHS ***"},
    {3, 2, "           Version 1.2              "},
    {4, 2, "   Made by the members of the Ball  "},
    {5, 2, "   Rollers Club, from the first maze "},
    {6, 2, "   drawn on squared paper to the last"},
    {7, 2, "   wall put in place at the keyboard."},
    {8, 2, "                                    "},
    {9, 2, "  If you enjoy this game and would "},
    {10, 2, "like to help the club make more of "},
    {11, 2, "them, please send a contribution of"},
    {12, 2, "your choice along with your name and"},
    {13, 2, "address to the club noticeboard.   "},
    {14, 2, "  Everyone who writes in will hear "},
    {15, 2, "about future versions of the game  "},
    {16, 2, "as soon as they are ready. Ideas for"},
    {17, 2, "new mazes and any suggestions are  "},
    {18, 2, "always welcome too.                "},
    {20, 5, "This game may be freely copied and "},
    {21, 5, "given away, but it may not be sold."},
    {22, 2, "Please copy this and share it with  "},
    {23, 2, "others. Thank you. PRESS ANY KEY..."},
};

// The heading is repeated from the title because the fresh set-up before this question wipes it.
constexpr TextLine kInstructionQuestion[] = {
    {1, 10, "*** TRUNDLEPATHS ***"},
    {12, 5, "Would you like instrutions?  (Y/N)"},
};

constexpr TextLine kInstructionPage1[] = {
    {3, 2, "  The object of this game is to find"},
    {4, 2, "your way through the maze(s) main-  "},
    {5, 2, "taining the best point level that   "},
    {6, 2, "you can.                            "},
    {8, 2, "  You can play the mazes individually"},
    {9, 2, "or you can play the multi-level game."},
    {11, 2, "  The multi-level game starts with  "},
    {12, 2, "the easiest maze and progresses to "},
    {13, 2, "the most difficult maze.           "},
    {15, 2, "  If you have 1 or more points when"},
    {16, 2, "you finish a maze in the multi-    "},
    {17, 2, "level version then you will drop   "},
    {18, 2, "thru to the next maze and continue."},
    {20, 2, "  If you have 0 or less then you   "},
    {21, 2, "start over with the beginning maze."},
    {23, 5, "MORE TO FOLLOW ...  PRESS ANY KEY"},
};

// The 100 points and the one-point penalty are plain words here, not taken from constants, so a
// change to either rule has to be made in this text too.
constexpr TextLine kInstructionPage2[] = {
    {3, 2, "  You start the game(s) with 100   "},
    {4, 2, "points.  Using the cursor control  "},
    {5, 2, "keys you maneuver the ball thru the"},
    {6, 2, "maze(s) trying not to hit the walls."},
    {8, 2, "  The ball moves automatically, you"},
    {9, 2, "control only the direction.        "},
    {11, 2, "  One point is subtracted from your"},
    {12, 2, "score upon hitting a wall.         "},
    {14, 2, "  You must change directions immed-"},
    {15, 2, "iatlly upon hitting a wall because"},
    {16, 2, "the ball will continue trying to  "},
    {17, 2, "move and subtracting a point each "},
    {18, 2, "time it hits the wall.            "},
    {20, 2, "   GOOD LUCK !!  and   HAVE FUN !!"},
    {23, 5, "  PRESS ANY KEY TO CONTINUE .... "},
};

// Any key turns a page, cursor and function keys included.
void show_page(GameState& game, Services& services, std::span<const TextLine> page) {
  clear_play_rows(services.screen);
  write_lines(services.screen, page);
  wait_for_any_key(game, services);
}

}  // namespace

namespace title_texts {
// The tables live as long as the program, so a span may be kept without copying.
std::span<const TextLine> title_screen() { return kTitleScreen; }
std::span<const TextLine> instruction_question() { return kInstructionQuestion; }
std::span<const TextLine> instruction_page_1() { return kInstructionPage1; }
std::span<const TextLine> instruction_page_2() { return kInstructionPage2; }
}  // namespace title_texts

void show_title_and_instructions(GameState& game, Services& services) {
  write_lines(services.screen, kTitleScreen);
  wait_for_any_key(game, services);

  // The title is wiped by setting the screen up afresh.
  set_up_graphics_screen(services, game.background_colour, game.palette_number);
  write_lines(services.screen, kInstructionQuestion);
  if (!wait_for_yes_or_no(game, services)) return;

  show_page(game, services, kInstructionPage1);
  show_page(game, services, kInstructionPage2);
}

}  // namespace tp
