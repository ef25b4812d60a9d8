#pragma once
// The stored moments of the returning-player rewards (the next daily gift, the end of a
// free-gold period, the next welcome back): read and written in the one date-time text form
// (platform/DateTimeText.h, UTC with an offset), so a change of time zone moves nothing, and
// checked against a device clock that may have been set back.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Clock.h"

namespace bw {

class IKeyValueStore;

namespace RewardTime {

using TimePoint = IDeviceClock::TimePoint;
using Seconds = std::chrono::seconds;

// The moment stored under `key`; nothing when the key is missing or empty, and nothing with an
// error line when its text is not a date-time (the caller starts afresh).
std::optional<TimePoint> Read(IKeyValueStore& store, std::string_view key);
bool Write(IKeyValueStore& store, std::string_view key, TimePoint moment);

// A moment that the game only ever sets up to one `period` ahead of its clock, checked against
// `now`: when it lies further ahead, the clock has gone back since it was stored (set back by
// the player, or repaired after running fast). The period is then counted from now: the result
// is now + period and a warning names `what`. A gift waits one whole period from now, so
// setting the clock back never brings the next one closer; otherwise `stored` is returned.
TimePoint NotBeyondOnePeriod(TimePoint stored, TimePoint now, Seconds period, std::string_view what);

// The time left on a countdown: "HH:mm:ss", or "dd:HH:mm:ss" with the whole days when a day or
// more is left ("01:02:03:04"); a span that has run out shows "00:00:00".
std::string TimeLeft(std::chrono::duration<double> left);

}  // namespace RewardTime
}  // namespace bw
