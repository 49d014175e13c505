#include "frontend/menus.h"

#include <iterator>
#include <string>
#include <string_view>

#include "frontend/answers.h"
#include "maze/maze_catalogue.h"
#include "maze/show_maze.h"
#include "play/play_panel.h"
#include "play/text_lines.h"

namespace tp {
namespace {

constexpr TextLine kLevelMenu[] = {
    {1, 10, "*** TRUNDLEPATHS ***"},
    {3, 2, "  Select the level of play, which  "},
    {4, 2, "equates to the speed of the ball   "},
    {5, 2, "thru the maze by pressing the letter"},
    {6, 2, "next to your choice.               "},
    {10, 5, "        A = NOVICE"},
    {12, 5, "        B = AMATEUR"},
    {14, 5, "        C = ROAMER"},
    {16, 5, "        D = ASSISTANT"},
    {18, 5, "        E = EXPERT"},
};

// A smaller count is a faster ball. Expert is 2, not 0.
struct Level {
  char letter;
  int delay_count;
  std::string_view name;  // as the menu shows it
};
constexpr Level kLevels[] = {
    {'A', 100, "NOVICE"}, {'B', 75, "AMATEUR"}, {'C', 50, "ROAMER"}, {'D', 25, "ASSISTANT"}, {'E', 2, "EXPERT"}};

constexpr TextLine kMazeMenu[] = {
    {1, 10, "*** TRUNDLEPATHS ***"},
    {3, 2, "  Select the game or the maze you  "},
    {4, 2, "want to play by pressing the letter"},
    {5, 2, "next to the game or maze.          "},
    {6, 2, "                                   "},
    {8, 5, "     Z = MULTI-LEVEL MAZE         "},
};
// Maze k's line stands on row 9 + k: "  A = " and the maze's name.
constexpr int kMazeLineRowBefore = 9;
constexpr int kMazeLineColumn = 5;

// The level lines stand in the menu after its four lines of heading.
constexpr std::size_t kFirstLevelLine = 5;
constexpr std::size_t kMultiLevelLine = 5;

// What a menu line names: the words after "A = ", without the blanks that
// pad it.
std::string label_of(std::string_view line) {
  const std::size_t equals = line.find("= ");
  std::string_view label = equals == std::string_view::npos ? line : line.substr(equals + 2);
  label = label.substr(0, label.find_last_not_of(' ') + 1);
  return std::string(label);
}

ReadMode level_choices() {
  ReadMode mode{ReadMode::Kind::level_letter, {}};
  for (std::size_t i = 0; i < std::size(kLevels); ++i) {
    mode.choices.push_back({kLevels[i].letter, label_of(kLevelMenu[kFirstLevelLine + i].text)});
  }
  return mode;
}

// In the order the menu shows them: the multi-level game first, then the mazes.
ReadMode maze_choices(const GameState& game, int maze_count) {
  ReadMode mode{ReadMode::Kind::maze_letter, {{kMultiLevelKey, label_of(kMazeMenu[kMultiLevelLine].text)}}};
  for (int number = 1; number <= maze_count; ++number) {
    mode.choices.push_back(
        {static_cast<char>('A' + number - 1), label_of(game.maze_names.at(static_cast<std::size_t>(number - 1)))});
  }
  return mode;
}

bool is_letter(char key, char upper_case) {
  return key == upper_case || key == static_cast<char>(upper_case - 'A' + 'a');
}

// The names shown in the maze menu and under each maze, in letter order.
void fill_maze_names(GameState& game, const std::vector<MazeDescription>& mazes) {
  for (std::size_t i = 0; i < mazes.size(); ++i) game.maze_names.at(i) = mazes[i].name;
}

// Only the first character of the key counts; anything not offered is
// forgotten and the menu waits on.
void choose_level(GameState& game, Services& services) {
  write_lines(services.screen, kLevelMenu);
  services.keyboard.will_read(level_choices());
  for (;;) {
    const char key = first_character(wait_for_answer(game, services));
    for (const Level& level : kLevels) {
      if (is_letter(key, level.letter)) {
        game.delay_count = level.delay_count;
        return;
      }
    }
  }
}

void show_maze_menu(GameState& game, Services& services, int maze_count) {
  clear_play_rows(services.screen);
  write_lines(services.screen, kMazeMenu);
  for (int number = 1; number <= maze_count; ++number) {
    const std::string prefix = std::string("  ") + static_cast<char>('A' + number - 1) + " = ";
    services.screen.set_text_cursor(kMazeLineRowBefore + number, kMazeLineColumn);
    services.screen.print_text(prefix, false);
    services.screen.print_text(game.maze_names.at(static_cast<std::size_t>(number - 1)), true);
  }
}

// There is no way back to the level menu from here.
void choose_and_play(GameState& game, Services& services, const MazeDrawer& draw_maze, int maze_count) {
  show_maze_menu(game, services, maze_count);
  services.keyboard.will_read(maze_choices(game, maze_count));
  for (;;) {
    const char key = first_character(wait_for_answer(game, services));
    if (is_letter(key, kMultiLevelKey)) {
      game.play_mode = kMultiLevel;
      start_multi_level_game(game, services, draw_maze, maze_count);
      return;
    }
    for (char letter = 'A'; letter < 'A' + maze_count; ++letter) {
      if (is_letter(key, letter)) {
        game.play_mode = kSingleMaze;
        start_single_maze(game, services, letter, draw_maze);
        return;
      }
    }
  }
}

void play_new_game(GameState& game, Services& services, const std::vector<MazeDescription>& mazes,
                   const MazeDrawer& draw_maze) {
  clear_play_rows(services.screen);
  // Nothing survives from the game before: the multi-level game relies on
  // `level_number` being 0 here.
  game.reset();
  fill_maze_names(game, mazes);
  choose_level(game, services);
  choose_and_play(game, services, draw_maze, static_cast<int>(mazes.size()));
}

}  // namespace

char level_letter(int delay_count) {
  for (const Level& level : kLevels) {
    if (level.delay_count == delay_count) return level.letter;
  }
  return '?';
}

std::string_view level_name(char letter) {
  for (const Level& level : kLevels) {
    if (level.letter == letter) return level.name;
  }
  return {};
}

void start_new_game(GameState& game, Services& services, const MazeDrawer& draw_maze) {
  play_new_game(game, services, maze_catalogue(), draw_maze);
}

const std::vector<KeyString>& keys_to_first_maze() {
  static const std::vector<KeyString> keys = {"y", " ", "n", KeyString(1, kLevels[std::size(kLevels) - 1].letter), "A"};
  return keys;
}

void start_new_game(GameState& game, Services& services, const std::vector<MazeDescription>& mazes) {
  play_new_game(game, services, mazes, [&mazes](Screen& screen, int number) {
    show_maze(screen, mazes.at(static_cast<std::size_t>(number - 1)));
  });
}

}  // namespace tp
