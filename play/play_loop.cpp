#include "play/play_loop.h"

#include "play/pace.h"

namespace tp {
namespace {

constexpr int kBallColour = maze_frame::kBallColour;
constexpr int kBackground = 0;
constexpr int kGoalColour = 1;
constexpr int kWallFrom = 2;  // colours 2 (walls) and 3 (text) stop the ball

struct Direction {
  unsigned char code;
  int lead_dx, lead_dy;    // the leading pixel, at radius + 1 along the way
  int side1_dx, side1_dy;  // the side pixels, at 1 along and 1 to either side
  int side2_dx, side2_dy;
  int move_dx, move_dy;
};

// Compared in this order: down, up, right, left.
constexpr Direction kDirections[] = {
    {scan::kDown, 0, 1, 1, 1, -1, 1, 0, 1},
    {scan::kUp, 0, -1, 1, -1, -1, -1, 0, -1},
    {scan::kRight, 1, 0, 1, 1, 1, -1, 1, 0},
    {scan::kLeft, -1, 0, -1, 1, -1, -1, -1, 0},
};

unsigned char last_code(const KeyString& key) {
  return key.empty() ? 0 : static_cast<unsigned char>(key.back());
}

const Direction* direction_of(const KeyString& key) {
  const unsigned char code = last_code(key);
  for (const Direction& d : kDirections) {
    if (d.code == code) return &d;
  }
  return nullptr;
}

bool is_quit(const KeyString& key) { return key == "Q" || key == "q"; }

void print_score(const GameState& game, Screen& screen) {
  screen.set_text_cursor(play_layout::kScoreRow, play_layout::kScoreColumn);
  screen.print_number(game.score, true);
}

void draw_ball(const GameState& game, Screen& screen, int colour) {
  screen.draw_circle(game.ball_x, game.ball_y, game.ball_radius, colour);
}

// Reads the three pixels the ball would newly cover; the first wall among
// them costs a point and a beep, and the ball stays. Returns whether it moved.
bool try_move(GameState& game, Services& s, const Direction& d) {
  const int x = game.ball_x;
  const int y = game.ball_y;
  const int lead = game.ball_radius + 1;
  const int readings[3][2] = {
      {x + d.lead_dx * lead, y + d.lead_dy * lead},
      {x + d.side1_dx, y + d.side1_dy},
      {x + d.side2_dx, y + d.side2_dy},
  };
  for (const auto& at : readings) {
    if (s.screen.read_pixel(at[0], at[1]) >= kWallFrom) {
      s.speaker.beep();
      game.score -= 1;
      return false;
    }
  }
  game.ball_x += d.move_dx;
  game.ball_y += d.move_dy;
  return true;
}

void goal_test(GameState& game, Services& s) {
  const int x = game.ball_x;
  const int y = game.ball_y;
  const int r = game.ball_radius;
  // All four are read, whatever the first ones show.
  const bool hit[4] = {
      s.screen.read_pixel(x + r, y) == kGoalColour,
      s.screen.read_pixel(x - r, y) == kGoalColour,
      s.screen.read_pixel(x, y + r) == kGoalColour,
      s.screen.read_pixel(x, y - r) == kGoalColour,
  };
  if (hit[0] || hit[1] || hit[2] || hit[3]) game.goal_reached = 1;
}

void step(GameState& game, Services& s, StepPacer& pacer) {
  pacer.delay();
  draw_ball(game, s.screen, kBackground);
  // The score is printed before this step's wall test, so the field still
  // shows 0 when the last point goes.
  print_score(game, s.screen);
  const Direction* d = direction_of(game.direction_key);
  const bool hit_wall = d && !try_move(game, s, *d);
  if (!hit_wall) goal_test(game, s);
  draw_ball(game, s.screen, kBallColour);
  // The ball never paints its own centre, so this sees the maze beneath it.
  if (s.screen.read_pixel(game.ball_x, game.ball_y) == kGoalColour) game.goal_reached = 1;
  game.last_key = s.keyboard.read_key();
  if (!game.last_key.empty() && direction_of(game.last_key)) game.direction_key = game.last_key;
}

bool keeps_playing(const GameState& game) {
  return !is_quit(game.last_key) && game.goal_reached == 0 && game.score > -1;
}

}  // namespace

void show_play_start(GameState& game, Screen& screen) {
  game.ball_radius = maze_frame::kBallRadius;
  if (game.play_mode != kMultiLevel) {
    game.score = 100;
    print_score(game, screen);
  }
  game.ball_x = play_layout::kStartX;
  game.ball_y = play_layout::kStartY;
  draw_ball(game, screen, kBallColour);
}

PlayOutcome play_loop(GameState& game, Services& s) {
  const bool multi_level = game.play_mode == kMultiLevel;
  show_play_start(game, s.screen);
  s.keyboard.will_read(ReadMode{ReadMode::Kind::play, {}});
  // A single maze waits for the first key, whatever it is; the multi-level
  // game sets the ball moving right at once.
  game.last_key = multi_level ? KeyString(play_layout::kMultiLevelPresetKey) : s.keyboard.wait_for_key();
  game.direction_key = game.last_key;

  StepPacer pacer(s.clock, game.delay_count);
  while (keeps_playing(game)) step(game, s, pacer);
  s.keyboard.will_read(ReadMode{ReadMode::Kind::none, {}});

  // A quit wins over the goal and over running out in the same step.
  if (is_quit(game.last_key)) {
    game.score = 0;
    s.screen.set_text_cursor(play_layout::kScoreRow, play_layout::kScoreColumn);
    s.screen.print_text(play_layout::kQuitScoreText, true);
    return PlayOutcome::quit;
  }
  if (multi_level) game.goal_reached = 0;
  return PlayOutcome::maze_over;
}

}  // namespace tp
