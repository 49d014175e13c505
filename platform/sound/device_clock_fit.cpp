#include "platform/sound/device_clock_fit.h"

#include <cmath>

namespace tp {

void DeviceClockFit::start_again(const Point& point) {
  weight_ = 0;
  origin_ = point;
  newest_ = point;
}

void DeviceClockFit::add(const Point& point) {
  const double x = seconds_of(point.at);
  const auto y = static_cast<double>(point.sample - origin_.sample);
  // The older callbacks fade by the time gone since the last one.
  if (weight_ == 0) first_added_ = point;
  const double fade = weight_ == 0 ? 0.0 : std::exp(-to_seconds(point.at - last_added_.at) / to_seconds(kMemory));
  weight_ = fade * weight_ + 1;
  const double dx = x - mean_x_;
  const double dy = y - mean_y_;
  mean_x_ += dx / weight_;
  mean_y_ += dy / weight_;
  spread_xx_ = fade * spread_xx_ + dx * (x - mean_x_);
  spread_xy_ = fade * spread_xy_ + dx * (y - mean_y_);
  last_added_ = point;
}

DeviceReading DeviceClockFit::line_at(TimePoint at) const {
  double rate = rate_;
  if (last_added_.at - origin_.at >= kRateSpan && spread_xx_ > 0) rate = spread_xy_ / spread_xx_;
  const double sample = static_cast<double>(origin_.sample) + mean_y_ + rate * (seconds_of(at) - mean_x_);
  return DeviceReading{std::llround(sample), rate};
}

void DeviceClockFit::observe(TimePoint at, std::int64_t first_sample) {
  const Point point{at, first_sample};
  if (!newest_) {
    start_again(point);
    return;
  }
  if (at - newest_->at < kOneMoment) {
    newest_ = point;
    return;
  }
  add(*newest_);
  newest_ = point;
  const double off = static_cast<double>(first_sample - line_at(at).sample);
  if (std::abs(off) > to_seconds(kOffLine) * rate_) start_again(point);
}

std::optional<DeviceReading> DeviceClockFit::reading_at(TimePoint at) const {
  if (!newest_) return std::nullopt;
  if (weight_ == 0) {
    const double sample = static_cast<double>(newest_->sample) + rate_ * to_seconds(at - newest_->at);
    return DeviceReading{std::llround(sample), static_cast<double>(rate_)};
  }
  return line_at(at);
}

bool DeviceClockFit::running() const {
  if (!newest_ || weight_ == 0) return false;
  // From the last of the line's first callbacks: a buffer filled at once
  // at the start says nothing of the rate.
  const Duration span = newest_->at - first_added_.at;
  if (span < kRunningSpan) return false;
  const double taken = static_cast<double>(newest_->sample - first_added_.sample);
  const double expected = to_seconds(span) * rate_;
  return std::abs(taken - expected) <= kRunningRateShare * expected;
}

}  // namespace tp
