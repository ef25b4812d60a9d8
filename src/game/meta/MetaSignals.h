#pragma once
// Signals of the map's rewards, sent over the signal bus (declared by CoreInstaller).

namespace bw {

// After each claim of free gold for a video (the tasks system counts them).
struct WatchFreeGoldSignal {};

// After the daily gift is collected: the table index of the day just collected, or -1 when
// that day was the table's last one.
struct CollectedDailyBonusSignal {
  int Day = 0;
};

}  // namespace bw
