#include "platform/sound/device_clock_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tp {

void DeviceClockFit::start_again(const Point& point) {
  weight_ = 0;
  recent_count_ = 0;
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
  while (recent_count_ > 0 && point.at - recent_[recent_first_].at > kEdgeSpan) {
    recent_first_ = (recent_first_ + 1) % recent_.size();
    --recent_count_;
  }
  if (recent_count_ == recent_.size()) {
    recent_first_ = (recent_first_ + 1) % recent_.size();
    --recent_count_;
  }
  recent_[(recent_first_ + recent_count_) % recent_.size()] = point;
  ++recent_count_;
}

double DeviceClockFit::line_rate() const {
  if (last_added_.at - origin_.at >= kRateSpan && spread_xx_ > 0) return spread_xy_ / spread_xx_;
  return rate_;
}

double DeviceClockFit::line_sample(TimePoint at, double rate) const {
  return static_cast<double>(origin_.sample) + mean_y_ + rate * (seconds_of(at) - mean_x_);
}

DeviceReading DeviceClockFit::line_at(TimePoint at) const {
  const double rate = line_rate();
  return DeviceReading{std::llround(line_sample(at, rate)), rate};
}

double DeviceClockFit::edge_behind(double rate) const {
  // How late each callback came against the line, in samples.
  std::vector<double>& late = lateness_;
  late.clear();
  for (std::size_t i = 0; i < recent_count_; ++i) {
    const Point& point = recent_[(recent_first_ + i) % recent_.size()];
    late.push_back(line_sample(point.at, rate) - static_cast<double>(point.sample));
  }
  late.push_back(line_sample(newest_->at, rate) - static_cast<double>(newest_->sample));
  const std::size_t share = static_cast<std::size_t>(kEdgeShare * static_cast<double>(late.size()));
  const auto edge = late.begin() + static_cast<std::ptrdiff_t>(std::min(late.size() - 1, share));
  std::nth_element(late.begin(), edge, late.end());
  return *edge;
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
  const double rate = line_rate();
  return DeviceReading{std::llround(line_sample(at, rate) - edge_behind(rate)), rate};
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
