#pragma once

#include <chrono>

#include "services/clock.h"

namespace tp {

// How fast the ball goes. A step of play costs its own work plus the busy
// delay of `delay_count` iterations, so a step takes 20 + delay_count ms:
// level E (2) moves the ball about 45 pixels a second, level A (100) about 8.
namespace pace {
constexpr Duration kDelayIteration = std::chrono::milliseconds(1);
constexpr Duration kStepWork = std::chrono::milliseconds(20);
}  // namespace pace

// Keeps the steps of play evenly spaced: each step is due one step's time
// after the one before. After a stall (a long beep wait, a dragged window) the
// pace starts again from now instead of racing to catch up.
class StepPacer {
 public:
  StepPacer(Clock& clock, int delay_count);
  // The busy delay at the head of a step: sleeps until the step's work is due.
  void delay();

 private:
  Clock& clock_;
  Duration delay_;
  TimePoint work_due_;
};

}  // namespace tp
