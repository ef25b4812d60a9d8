/*
 * Turns clock moments into ISO 8601 text and back, using the calendar types of std::chrono. Both
 * writers split a moment into a day and a time of day and print the parts; the local one first
 * shifts the moment by the zone's offset, then prints that same offset. The parser checks the
 * fixed-width part, then moves one position through the optional fraction and the offset, and
 * gives nullopt at the first thing that does not fit. No state is kept between calls.
 */
#include "platform/DateTimeText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace bw::DateTimeText {

using namespace std::chrono;

std::string Format(IDeviceClock::TimePoint t) {
  // Rounds down, not toward zero, so the time of day below is never negative: half a second before
  // 1970 becomes 1969-12-31T23:59:59.
  const auto secs = floor<seconds>(t);
  const auto day = floor<days>(secs);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> hms{secs - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d+00:00", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::string FormatLocalPrecise(IDeviceClock::TimePoint t) {
  // The zone's offset at that moment, as the C library knows the device's zone.
  const std::time_t whole = system_clock::to_time_t(floor<seconds>(t));
  std::tm local{};
  long offsetSeconds = 0;
  if (localtime_r(&whole, &local)) offsetSeconds = local.tm_gmtoff;
  // The shift and the printed offset use the same rounded value, so the text still names the right
  // moment: 1172 s becomes 1140 s, printed as +00:19.
  offsetSeconds = offsetSeconds / 60 * 60;  // whole minutes, as the text can say
  const auto shifted = t + seconds{offsetSeconds};
  const auto secs = floor<seconds>(shifted);
  const auto day = floor<days>(secs);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> hms{secs - day};
  // The remainder is never negative because secs was rounded down; half a second is 500000000 ns,
  // so 5000000 ticks, which fills the seven digits.
  const long long ticks = duration_cast<nanoseconds>(shifted - secs).count() / 100;  // 100 ns
  // The sign is printed separately, so this is the size alone: -19800 s gives 330 minutes, printed
  // as -05:30.
  const int off = static_cast<int>(std::min(std::labs(offsetSeconds) / 60, 23L * 60 + 59));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%07lld%c%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()), ticks, offsetSeconds < 0 ? '-' : '+', off / 60, off % 60);
  return buf;
}

std::optional<IDeviceClock::TimePoint> Parse(std::string_view text) {
  // Reads exactly len digits; signs and spaces are refused, and v is written only on success.
  auto digits = [&](std::size_t at, std::size_t len, int* v) {
    if (at + len > text.size()) return false;
    int r = 0;
    for (std::size_t i = at; i < at + len; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      r = r * 10 + (text[i] - '0');
    }
    *v = r;
    return true;
  };
  // "YYYY-MM-DDTHH:MM:SS" first.
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  int y, mo, d, h, mi, s;
  if (!digits(0, 4, &y) || !digits(5, 2, &mo) || !digits(8, 2, &d) || !digits(11, 2, &h) || !digits(14, 2, &mi) ||
      !digits(17, 2, &s))
    return std::nullopt;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() refuses days the calendar lacks, such as 30 February; a leap second written as 60 is
  // refused too.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;

  std::size_t at = 19;
  nanoseconds fraction{0};
  if (text[at] == '.') {  // a fraction of a second: up to nine digits kept
    std::size_t end = at + 1;
    // Each digit is worth a tenth of the one before: "25" adds 200000000 and 50000000 ns. Once
    // scale reaches 1, further digits are passed over without being counted.
    long long value = 0, scale = 1'000'000'000;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      if (scale > 1) {
        scale /= 10;
        value += (text[end] - '0') * scale;
      }
      ++end;
    }
    if (end == at + 1) return std::nullopt;
    fraction = nanoseconds{value};
    at = end;
  }
  minutes offset{0};
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    int oh, om;
    // The length test comes first, so the reads after it stay inside the text.
    if (at + 6 > text.size() || text[at + 3] != ':' || !digits(at + 1, 2, &oh) || !digits(at + 4, 2, &om) || oh > 23 ||
        om > 59)
      return std::nullopt;
    // Subtracted further down to reach UTC: 10:30 at +01:00 is 09:30.
    offset = minutes{oh * 60 + om};
    if (text[at] == '-') offset = -offset;
    at += 6;
  } else {
    return std::nullopt;  // no offset: the moment would be a guess
  }
  if (at != text.size()) return std::nullopt;
  // Only moments the clock can hold (its ticks cover about 1678 to 2262): a year outside them
  // would overflow, and no date the game wrote is there.
  const sys_seconds whole = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} - offset;
  // The second left free at each end makes room for the fraction, which is added after the range
  // check.
  constexpr auto earliest = ceil<seconds>(IDeviceClock::TimePoint::min()) + seconds{1};
  constexpr auto latest = floor<seconds>(IDeviceClock::TimePoint::max()) - seconds{1};
  if (whole < earliest || whole > latest) return std::nullopt;
  return time_point_cast<IDeviceClock::TimePoint::duration>(whole) +
         duration_cast<IDeviceClock::TimePoint::duration>(fraction);
}

}  // namespace bw::DateTimeText
