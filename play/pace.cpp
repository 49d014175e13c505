#include "play/pace.h"

namespace tp {

StepPacer::StepPacer(Clock& clock, int delay_count)
    : clock_(clock), delay_(pace::kDelayIteration * delay_count), work_due_(clock.now() - pace::kStepWork) {}

void StepPacer::delay() {
  const Duration step = pace::kStepWork + delay_;
  TimePoint due = work_due_ + step;
  const TimePoint now = clock_.now();
  // Something else has taken longer than the step's own work (a beep waiting
  // for the one before, a stall): the pace picks up from now. After a beep's
  // wait that is the beep's end, as the clock takes no notice of the
  // machine's lateness in waking.
  if (now > due - delay_) due = now + delay_;
  clock_.sleep_until(due);
  work_due_ = due;
}

}  // namespace tp
