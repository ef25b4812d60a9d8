/*
 * Reads the standard clocks as seconds or calendar time, and moves the adjustable ones by
 * converting seconds to the system clock's own unit.
 */
#include "engine/Clock.h"

namespace bw {

double SystemRealClock::Seconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

IDeviceClock::TimePoint SystemDeviceClock::Now() const { return std::chrono::system_clock::now() + _offset; }

void SystemDeviceClock::Advance(std::chrono::duration<double> by) {
  // Advances add up, and fractions finer than one clock tick are cut off.
  _offset += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
}

void ManualDeviceClock::Advance(std::chrono::duration<double> by) {
  _now += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
}

}  // namespace bw
