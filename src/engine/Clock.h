#pragma once
// The two outside clocks, kept apart from game time and injectable for tests:
//  - RealClock: monotonic seconds, for measuring (frame pacing, how long loading took);
//  - DeviceClock: the device's calendar clock, for stored moments (daily gifts, offers).
// Both have a manual form that tests and the headless runner drive.

#include <chrono>

namespace bw {

class IRealClock {
 public:
  virtual ~IRealClock() = default;
  virtual double Seconds() const = 0;  // monotonic, arbitrary origin
};

class SystemRealClock final : public IRealClock {
 public:
  double Seconds() const override;
};

class ManualRealClock final : public IRealClock {
 public:
  double Seconds() const override { return _seconds; }
  void Advance(double seconds) { _seconds += seconds; }

 private:
  double _seconds = 0.0;
};

class IDeviceClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~IDeviceClock() = default;
  virtual TimePoint Now() const = 0;
  // Moves the clock forward (a test or script saying "a day later"); may be negative.
  virtual void Advance(std::chrono::duration<double> by) = 0;
};

// The real calendar clock plus an offset that Advance() adds to.
class SystemDeviceClock final : public IDeviceClock {
 public:
  TimePoint Now() const override;
  void Advance(std::chrono::duration<double> by) override;

 private:
  std::chrono::system_clock::duration _offset{};
};

// A calendar clock that only moves when told; starts at the given moment.
class ManualDeviceClock final : public IDeviceClock {
 public:
  explicit ManualDeviceClock(TimePoint start) : _now(start) {}
  TimePoint Now() const override { return _now; }
  void Advance(std::chrono::duration<double> by) override;
  void Set(TimePoint t) { _now = t; }

 private:
  TimePoint _now;
};

}  // namespace bw
