/*
 * Stateless helpers that turn moments into stored text and back, limit a stored moment to one
 * period ahead, and format a countdown.
 */
#include "game/rewards/RewardTime.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "platform/DateTimeText.h"
#include "platform/IKeyValueStore.h"

namespace bw::RewardTime {

using namespace std::chrono;

std::optional<TimePoint> Read(IKeyValueStore& store, std::string_view key) {
  const std::string text = store.GetString(key);
  if (text.empty()) return std::nullopt;
  std::optional<TimePoint> moment = DateTimeText::Parse(text);
  if (!moment) Log::Error("Saved \"{}\" is not a date-time; it starts again from now", key);
  return moment;
}

bool Write(IKeyValueStore& store, std::string_view key, TimePoint moment) {
  return store.SetString(key, DateTimeText::Format(moment));
}

// Only moments too far ahead are changed. One already past comes back as it is, so a finished wait
// stays finished.
TimePoint NotBeyondOnePeriod(TimePoint stored, TimePoint now, Seconds period, std::string_view what) {
  const TimePoint latest = now + period;
  if (stored <= latest) return stored;
  Log::Warning(
      "{}: the saved moment {} lies more than {} s ahead of the clock ({}); the clock went back, so the wait "
      "starts again from now",
      what, DateTimeText::Format(stored), period.count(), DateTimeText::Format(now));
  return latest;
}

std::string TimeLeft(duration<double> left) {
  // Part seconds are dropped, so the last 0.9 s already reads "00:00:00".
  const long long total = left.count() > 0.0 ? static_cast<long long>(floor<seconds>(left).count()) : 0;
  // For 93784 s: 1 day, then 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4 seconds, giving
  // "01:02:03:04".
  const long long days = total / 86400, h = total / 3600 % 24, m = total / 60 % 60, s = total % 60;
  if (days > 0) return fmt::format("{:02}:{:02}:{:02}:{:02}", days, h, m, s);
  return fmt::format("{:02}:{:02}:{:02}", h, m, s);
}

}  // namespace bw::RewardTime
