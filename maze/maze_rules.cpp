#include "maze/maze_rules.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "maze/maze_frame.h"
#include "maze/show_maze.h"
#include "services/screen.h"

namespace tp {
namespace {

using namespace maze_frame;

constexpr int kGoalColour = 1;
constexpr int kWallColour = 2;
constexpr int kGoalSide = 5;  // the corners' distance: a square of 6 x 6 pixels
constexpr int kFramePointX = kLeft;
constexpr int kFramePointY = kCorridorTop;

std::string point_text(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

bool inside_drawing_area(int x, int y) { return x >= kDrawLeft && x <= kDrawRight && y >= kDrawTop && y <= kDrawBottom; }

bool on_grid(int value) { return value % kGrid == 0; }

std::string outside_words(int x, int y) {
  return point_text(x, y) + " lies outside the maze's area, x 40-215, y 35-160";
}

// What is wrong with one operation, and where it shows.
struct Wrong {
  Wrong(std::string what, std::optional<FaultMark> mark = std::nullopt) : what(std::move(what)), mark(mark) {}
  Wrong(const char* what) : what(what) {}
  std::string what;
  std::optional<FaultMark> mark;
};

Wrong outside(int x, int y) { return {outside_words(x, y), FaultMark{MarkKind::outside_area, x, y}}; }
Wrong off_grid(int x, int y) { return {point_text(x, y) + " is off the 5-pixel grid", FaultMark{MarkKind::off_grid, x, y}}; }

// The pixels that must be wall once the maze is drawn: the frame, whose left
// edge stops at the corridor, and the corridor's three walls.
template <typename Visit>
void for_each_frame_pixel(Visit visit) {
  for (int x = kLeft; x <= kRight; ++x) visit(x, kTop);
  for (int y = kTop; y <= kBottom; ++y) visit(kRight, y);
  for (int x = kCorridorEnd; x <= kRight; ++x) visit(x, kBottom);
  // The rows below kCorridorTop are the corridor's mouth; asking for wall down to kBottom would
  // demand a maze closed to the ball.
  for (int y = kTop; y <= kCorridorTop; ++y) visit(kLeft, y);
  for (int x = kCorridorEnd; x <= kLeft; ++x) visit(x, kCorridorTop);
  for (int y = kCorridorTop; y <= kBottom; ++y) visit(kCorridorEnd, y);
}

class RuleCheck {
 public:
  explicit RuleCheck(const MazeFile& file) : file_(file), ops_(file.maze.operations) {}

  std::vector<MazeFault> run() {
    if (ops_.empty()) {
      fail_at_line(file_.last_line, "no operations: a maze begins with its goal square");
      return std::move(faults_);
    }
    for (std::size_t i = 0; i < ops_.size(); ++i) check_operation(i);
    if (ops_.size() < 2) fail_at_line(file_.last_line, "the plot_point at (90,155) must come second");
    if (pending_point_)
      fail(*pending_point_, Wrong("the plot_point is not drawn over: no move follows it", point_of(*pending_point_)));
    check_picture();
    return std::move(faults_);
  }

 private:
  FaultMark point_of(std::size_t op) const { return FaultMark{MarkKind::point, ops_[op].x1, ops_[op].y1}; }
  void fail(std::size_t op, Wrong wrong) { faults_.push_back({{file_.lines.at(op), std::move(wrong.what)}, wrong.mark}); }
  void fail_at_line(int line, Wrong wrong) { faults_.push_back({{line, std::move(wrong.what)}, wrong.mark}); }

  std::optional<Wrong> wall_colour(const MazeOperation& op) const {
    if (op.colour == kGoalColour) return "colour 1 is the goal square's alone: walls are colour 2";
    if (op.colour != kWallColour) return "a wall in colour " + std::to_string(op.colour) + ": walls are colour 2";
    return std::nullopt;
  }

  std::optional<Wrong> point_in_area_on_grid(int x, int y) const {
    if (!inside_drawing_area(x, y)) return outside(x, y);
    if (!on_grid(x) || !on_grid(y)) return off_grid(x, y);
    return std::nullopt;
  }

  // A fault that names no point of its own is shown where its operation
  // starts drawing: a box's, a line's or a point's first corner, a circle's
  // centre, the pen a path starts from.
  void check_operation(std::size_t i) {
    const MazeOperation& op = ops_[i];
    const bool path = op.kind == OperationKind::draw_path;
    const bool continues =
        i > 0 && (ops_[i - 1].kind == OperationKind::plot_point || ops_[i - 1].kind == OperationKind::draw_path);
    const FaultMark start = !path                 ? FaultMark{MarkKind::point, op.x1, op.y1}
                            : continues || i == 0 ? FaultMark{MarkKind::point, pen_x_, pen_y_}
                                                  : FaultMark{MarkKind::point, previous_pen_x(i), previous_pen_y(i)};
    if (auto wrong = operation_fault(i)) {
      if (!wrong->mark) wrong->mark = start;
      fail(i, std::move(*wrong));
    }
  }

  std::optional<Wrong> operation_fault(std::size_t i) {
    const MazeOperation& op = ops_[i];
    const bool follows_point_or_path = i > 0 && (ops_[i - 1].kind == OperationKind::plot_point ||
                                                 ops_[i - 1].kind == OperationKind::draw_path);
    if (pending_point_ && op.kind != OperationKind::draw_path) {
      fail(
          i,
          Wrong(std::string("a plot_point must be followed by a draw_path that starts at it: the plot_point on line ") +
                    std::to_string(file_.lines.at(*pending_point_)) + " is not drawn over",
                point_of(*pending_point_)));
      pending_point_.reset();
    }
    if (i == 0) {
      if (op.kind != OperationKind::fill_box || op.colour != kGoalColour) {
        return Wrong("the first operation must be the goal square: fill_box X1 Y1 X2 Y2 1");
      }
      if (std::abs(op.x2 - op.x1) != kGoalSide || std::abs(op.y2 - op.y1) != kGoalSide) {
        return Wrong("the goal square is 6 x 6 pixels: its corners lie 5 apart across and down");
      }
      if (!inside_drawing_area(op.x1, op.y1)) return outside(op.x1, op.y1);
      if (!inside_drawing_area(op.x2, op.y2)) return outside(op.x2, op.y2);
      return std::nullopt;
    }
    if (i == 1 && (op.kind != OperationKind::plot_point || op.x1 != kFramePointX || op.y1 != kFramePointY)) {
      // Told, and the operation checked on as what it is.
      fail(i, "the second operation must be plot_point 90 155, where the maze frame is drawn from");
    }
    switch (op.kind) {
      case OperationKind::fill_box:
      case OperationKind::draw_box:
      case OperationKind::draw_line: {
        if (auto wrong = wall_colour(op)) return wrong;
        if (auto wrong = point_in_area_on_grid(op.x1, op.y1)) return wrong;
        if (auto wrong = point_in_area_on_grid(op.x2, op.y2)) return wrong;
        return std::nullopt;
      }
      case OperationKind::draw_circle: {
        if (auto wrong = wall_colour(op)) return wrong;
        if (!on_grid(op.x1) || !on_grid(op.y1)) return off_grid(op.x1, op.y1);
        if (!on_grid(op.radius)) {
          return Wrong("radius " + std::to_string(op.radius) + " is off the 5-pixel grid",
                       FaultMark{MarkKind::off_grid, op.x1 + op.radius, op.y1});
        }
        if (auto wrong = circle_outside(op)) return wrong;
        return std::nullopt;
      }
      case OperationKind::plot_point: {
        pen_x_ = op.x1;
        pen_y_ = op.y1;
        colour_ = Screen::kDefaultColour;
        pending_point_ = i;
        if (op.colour != Screen::kDefaultColour) {
          return Wrong("a plot_point keeps the default colour; colour " + std::to_string(op.colour) + " is not allowed");
        }
        return point_in_area_on_grid(op.x1, op.y1);
      }
      case OperationKind::draw_path: {
        if (!follows_point_or_path) {
          // The pen comes from whatever ran before; the path is read on from there.
          pen_x_ = previous_pen_x(i);
          pen_y_ = previous_pen_y(i);
        }
        std::optional<Wrong> wrong;
        if (!follows_point_or_path) wrong = Wrong("a draw_path must follow a plot_point or another draw_path");
        // After the first fault the path is followed on without checks, so
        // the lines after it are checked from where it really ends.
        for (const PathCommand& command : op.commands) {
          if (command.kind == PathCommand::Kind::colour) {
            if (!wrong && command.amount != kWallColour) {
              wrong = Wrong("the path sets colour " + std::to_string(command.amount) + ": walls are colour 2");
            }
            colour_ = command.amount;
            continue;
          }
          if (!wrong && colour_ != kWallColour) {
            wrong = Wrong(std::string("a move drawn in colour ") + std::to_string(colour_) +
                              ": give c2 before the first move after a plot_point",
                          FaultMark{MarkKind::point, pen_x_, pen_y_});
          }
          const bool off = !wrong && !on_grid(command.amount);
          switch (command.kind) {
            case PathCommand::Kind::up: pen_y_ -= command.amount; break;
            case PathCommand::Kind::down: pen_y_ += command.amount; break;
            case PathCommand::Kind::left: pen_x_ -= command.amount; break;
            case PathCommand::Kind::right: pen_x_ += command.amount; break;
            case PathCommand::Kind::colour: break;
          }
          // An off-grid move shows where it ends.
          if (off) {
            wrong = Wrong("a move of " + std::to_string(command.amount) + " is off the 5-pixel grid",
                          FaultMark{MarkKind::off_grid, pen_x_, pen_y_});
          }
          if (!wrong && !inside_drawing_area(pen_x_, pen_y_)) {
            wrong = Wrong("the path goes outside the maze's area, x 40-215, y 35-160, to " + point_text(pen_x_, pen_y_),
                          FaultMark{MarkKind::outside_area, pen_x_, pen_y_});
          }
          pending_point_.reset();
        }
        // One fault is told once: the paths after it are drawn in the walls' colour.
        if (wrong) colour_ = kWallColour;
        return wrong;
      }
    }
    return std::nullopt;
  }

  // The pen another operation leaves: a box's second corner, a line's end, a
  // circle's centre.
  int previous_pen_x(std::size_t i) const {
    const MazeOperation& op = ops_[i - 1];
    return op.kind == OperationKind::draw_circle ? op.x1 : op.x2;
  }
  int previous_pen_y(std::size_t i) const {
    const MazeOperation& op = ops_[i - 1];
    return op.kind == OperationKind::draw_circle ? op.y1 : op.y2;
  }

  // A circle is measured by drawing it alone.
  static std::optional<Wrong> circle_outside(const MazeOperation& op) {
    Screen scratch;
    scratch.enter_graphics_mode();
    scratch.draw_circle(op.x1, op.y1, op.radius, kWallColour);
    // No pixel of a circle lies further out than its radius, either way.
    for (int y = std::max(0, op.y1 - op.radius); y <= std::min(Screen::kGraphicsHeight - 1, op.y1 + op.radius); ++y) {
      for (int x = std::max(0, op.x1 - op.radius); x <= std::min(Screen::kGraphicsWidth - 1, op.x1 + op.radius); ++x) {
        if (scratch.read_pixel(x, y) != 0 && !inside_drawing_area(x, y)) {
          return Wrong("the circle reaches outside the maze's area, x 40-215, y 35-160, at " + point_text(x, y),
                       FaultMark{MarkKind::outside_area, x, y});
        }
      }
    }
    if (op.x1 - op.radius < 0 || op.x1 + op.radius >= Screen::kGraphicsWidth || op.y1 - op.radius < 0 ||
        op.y1 + op.radius >= Screen::kGraphicsHeight) {
      return Wrong("the circle runs off the screen", FaultMark{MarkKind::outside_area, op.x1, op.y1});
    }
    return std::nullopt;
  }

  // The operation that last changed a pixel, found by drawing again.
  std::size_t last_to_touch(int x, int y) const {
    Screen screen;
    screen.enter_graphics_mode();
    std::size_t last = ops_.size() - 1;
    int before = screen.read_pixel(x, y);
    for (std::size_t i = 0; i < ops_.size(); ++i) {
      MazeDescription one;
      one.operations = {ops_[i]};
      // One screen serves for the whole replay, because a draw_path carries on from where the
      // operation before it left the pen.
      show_maze(screen, one);
      const int now = screen.read_pixel(x, y);
      // Painting a pixel in the colour it already has does not count: if it reads 3 after
      // operation 4, and 2 after operations 5 to 9, the answer is 5.
      if (now != before) last = i;
      before = now;
    }
    return last;
  }

  void check_picture() {
    Screen screen;
    screen.enter_graphics_mode();
    show_maze(screen, file_.maze);
    std::optional<std::pair<int, int>> gap;
    for_each_frame_pixel([&](int x, int y) {
      if (!gap && screen.read_pixel(x, y) != kWallColour) gap = {x, y};
    });
    if (gap) {
      fail_at_line(file_.last_line, Wrong("when the last operation has run, the maze frame or the entry corridor has a gap at " +
                                              point_text(gap->first, gap->second),
                                          FaultMark{MarkKind::frame_gap, gap->first, gap->second}));
    }
    [&] {
      for (int y = kCorridorTop + 1; y < kBottom; ++y) {
        for (int x = kCorridorEnd + 1; x < kLeft; ++x) {
          if (screen.read_pixel(x, y) != 0) {
            fail(last_to_touch(x, y), Wrong("the entry corridor must stay open, but " + point_text(x, y) + " is drawn on",
                                            FaultMark{MarkKind::entry_blocked, x, y}));
            return;
          }
        }
      }
    }();
    for (int y = 0; y < Screen::kGraphicsHeight; ++y) {
      for (int x = 0; x < Screen::kGraphicsWidth; ++x) {
        if (screen.read_pixel(x, y) == Screen::kDefaultColour) {
          fail(last_to_touch(x, y), Wrong("a pixel of colour 3 is left at " + point_text(x, y),
                                          FaultMark{MarkKind::point, x, y}));
          return;
        }
      }
    }
  }

  const MazeFile& file_;
  const std::vector<MazeOperation>& ops_;
  int pen_x_ = 0;
  int pen_y_ = 0;
  int colour_ = Screen::kDefaultColour;
  std::optional<std::size_t> pending_point_;
  std::vector<MazeFault> faults_;
};

}  // namespace

std::vector<MazeFault> maze_rule_faults(const MazeFile& file) { return RuleCheck(file).run(); }

std::optional<MazeFileError> check_maze_rules(const MazeFile& file) {
  std::vector<MazeFault> faults = maze_rule_faults(file);
  if (faults.empty()) return std::nullopt;
  return faults.front().error;
}

}  // namespace tp
