#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "services/game_time.h"

namespace tp {

// Where a sound device stands by its own clock at some moment: the sample it
// takes then, and how many it takes a second.
struct DeviceReading {
  std::int64_t sample = 0;
  double rate = 0;
};

// A sound device's own clock as its callbacks show it. Each callback takes
// the device's next buffer at some moment of the computer's steady clock, a
// little early or late, and a buffer's worth at a time: what the device has
// been given says where it stands only to a buffer (21 ms). A straight line
// through its callbacks says it to well under a millisecond, and at the rate
// the device really runs, which is never quite the computer's. The line
// weighs the last half minute most, so it follows a device whose rate
// wanders slowly.
//
// The device's own clock is the latest of its callbacks, not their middle:
// a sound server may ask for the next buffer up to one of its own blocks
// ahead of when it needs it (some 5 ms; so for many seconds after it starts,
// and in spells later on), while a callback late for the machine's sake is
// rare. Where the device stands is the line moved to the edge that nine in
// ten of the callbacks of the last seconds keep to.
//
// Callbacks at one moment are a device filling its buffer: the last of them
// says how far ahead it fills. A callback far off the line is not a late
// one: the device has changed its pace (it got going after a slow start, it
// stalled, it was taken away and came back), and the line starts again from
// there. Until its callbacks span a few seconds, their lateness says too
// little of the device's rate, and the line runs at the rate the device was
// opened with.
class DeviceClockFit {
 public:
  // Callbacks this close together came at one moment.
  static constexpr Duration kOneMoment = std::chrono::milliseconds(1);
  // Further off the line than this, a callback starts it again.
  static constexpr Duration kOffLine = std::chrono::milliseconds(50);
  // Callbacks a few milliseconds early or late over this span give the
  // device's rate to some 100 parts in a million, a long tune in step.
  static constexpr Duration kRateSpan = std::chrono::seconds(4);
  // How long the line remembers: a callback this old weighs 1/e of a new one.
  static constexpr Duration kMemory = std::chrono::seconds(30);
  // A device runs once its callbacks have kept to one line this long,
  // taking samples at about its rate: not a filling of its buffer at the
  // start, and not one that has not got going yet.
  static constexpr Duration kRunningSpan = std::chrono::milliseconds(200);
  static constexpr double kRunningRateShare = 0.25;  // how far off its rate, at most
  // The edge: the callbacks of this span, this share of them no later.
  static constexpr Duration kEdgeSpan = std::chrono::seconds(10);
  static constexpr double kEdgeShare = 0.9;
  // Callbacks kept for the edge at most (10 s of 1024-sample buffers at 48 kHz
  // with room): so many, and the span is shorter.
  static constexpr std::size_t kEdgePoints = 1024;

  // `rate`: the device's samples a second, as it says.
  explicit DeviceClockFit(int rate) : rate_(rate) {
    recent_.resize(kEdgePoints);
    lateness_.reserve(kEdgePoints + 1);
  }

  // A callback at steady time `at` took the samples from `first_sample` on.
  void observe(TimePoint at, std::int64_t first_sample);
  // Where the device stands at steady time `at`; nothing before its first
  // callback.
  std::optional<DeviceReading> reading_at(TimePoint at) const;
  // Whether the device runs, by its callbacks so far: until then the
  // samples it was given say little of when it plays them.
  bool running() const;

 private:
  struct Point {
    TimePoint at{};
    std::int64_t sample = 0;
  };
  // Seconds and samples from the line's first callback.
  double seconds_of(TimePoint at) const { return to_seconds(at - origin_.at); }
  // The line's rate, and the sample it puts at `at`.
  double line_rate() const;
  double line_sample(TimePoint at, double rate) const;
  DeviceReading line_at(TimePoint at) const;
  // How many samples the device stands behind the line: as far as the edge
  // of the recent callbacks lies past it.
  double edge_behind(double rate) const;
  void add(const Point& point);
  void start_again(const Point& point);

  int rate_;
  // The newest callback, not yet on the line: another at the same moment
  // takes its place.
  std::optional<Point> newest_;
  Point origin_{};
  // The first callback on the line after those of the origin's moment.
  Point first_added_{};
  Point last_added_{};
  // Weighted least squares, kept as it goes: the weight of all callbacks so
  // far, their means and their spreads about the means.
  double weight_ = 0;
  double mean_x_ = 0;
  double mean_y_ = 0;
  double spread_xx_ = 0;
  double spread_xy_ = 0;
  // The line's callbacks of the last kEdgeSpan, oldest first, in a ring.
  std::vector<Point> recent_;
  std::size_t recent_first_ = 0;
  std::size_t recent_count_ = 0;
  // Room to weigh them in, so that a reading allocates nothing.
  mutable std::vector<double> lateness_;
};

}  // namespace tp
