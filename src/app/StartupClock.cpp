/*
 * Works out the age of the process by subtracting a start moment from the present reading of a
 * matching clock. MillisecondsSinceLaunch tries the environment variable first and then the
 * kernel's record, with a negative number meaning that a source gave nothing usable.
 */
#include "app/StartupClock.h"

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace bw {
namespace {

double NowMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

double FromLaunchVariable() {
  const char* text = std::getenv("BW_LAUNCH_NS");
  if (!text || !*text) return -1.0;
  long long ns = 0;
  const char* end = text + std::strlen(text);
  auto [p, ec] = std::from_chars(text, end, ns);
  // The whole text must be one positive number: "12ms" stops the parse early and is refused.
  if (ec != std::errc() || p != end || ns <= 0) return -1.0;
  return NowMs(CLOCK_REALTIME) - static_cast<double>(ns) / 1.0e6;
}

double FromProcStat() {
  std::ifstream in("/proc/self/stat");
  std::string stat;
  if (!std::getline(in, stat)) return -1.0;
  // The command name in field 2 may hold spaces: fields are counted after its ')'.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1.0;
  // Skips the ')' and the space after it, so the first field read is number 3.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i != 22) continue;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0) return -1.0;
    long long ticks = 0;
    auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), ticks);
    if (ec != std::errc()) return -1.0;
    // Field 22 counts ticks since boot: 5000 ticks at 100 per second are 50000 ms. CLOCK_BOOTTIME
    // is used because it shares that origin.
    const double startMs = static_cast<double>(ticks) * 1000.0 / static_cast<double>(ticksPerSecond);
    return NowMs(CLOCK_BOOTTIME) - startMs;
  }
  return -1.0;
}

}  // namespace

double ProcessorMilliseconds() { return NowMs(CLOCK_PROCESS_CPUTIME_ID); }

double MillisecondsSinceLaunch() {
  const double launched = FromLaunchVariable();
  // A launch moment later than the present clock also gives a negative age, and so falls back to
  // /proc.
  return launched >= 0.0 ? launched : FromProcStat();
}

}  // namespace bw
