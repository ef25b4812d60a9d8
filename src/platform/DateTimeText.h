#pragma once
// The one text form of stored date-times: ISO 8601 with an offset, to the second,
// "2026-12-23T09:30:00+00:00". Written in UTC; read back with any offset ("Z", "+01:00",
// "-05:30") and an optional fraction of a second, so a text written elsewhere names the same
// moment. Anything else is refused (the caller logs and falls back).

#include <optional>
#include <string>
#include <string_view>

#include "engine/Clock.h"

namespace bw::DateTimeText {

std::string Format(IDeviceClock::TimePoint t);
// The same moment as the device's local time with seven digits of the second and the local
// offset, "2026-12-17T19:30:00.0000000+01:00" (the offer rotation's stored form). Parse reads it.
std::string FormatLocalPrecise(IDeviceClock::TimePoint t);
std::optional<IDeviceClock::TimePoint> Parse(std::string_view text);

}  // namespace bw::DateTimeText
