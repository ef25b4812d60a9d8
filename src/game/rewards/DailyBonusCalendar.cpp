/*
 * Keeps the gift's timing, streak and payment in the key-value store. NextTime is the base of the
 * rest: IsReady and CheckExpiry both compare the clock with it, and it may write a repaired value
 * while reading. Collect checks its conditions, works out the new state and writes it together
 * with the reward.
 */
#include "game/rewards/DailyBonusCalendar.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/economy/DailyBonusEconomy.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/EnumNames.h"
#include "game/rewards/RewardCredit.h"
#include "game/rewards/RewardTime.h"
#include "platform/IKeyValueStore.h"
#include "platform/KeyValueBatch.h"

namespace bw {

DailyBonusCalendar::DailyBonusCalendar(IKeyValueStore& store, IDeviceClock& clock) : _store(store), _clock(clock) {}

IDeviceClock::TimePoint DailyBonusCalendar::NextTime() {
  const IDeviceClock::TimePoint now = Now();
  std::optional<IDeviceClock::TimePoint> stored = RewardTime::Read(_store, NextTimeKey);
  if (!stored) {
    // Writing the moment down gives CheckExpiry a fixed point to measure from; otherwise each look
    // would start the wait anew.
    RewardTime::Write(_store, NextTimeKey, now);
    return now;
  }
  const IDeviceClock::TimePoint next = RewardTime::NotBeyondOnePeriod(*stored, now, Wait, "Daily bonus");
  if (next != *stored) RewardTime::Write(_store, NextTimeKey, next);
  return next;
}

bool DailyBonusCalendar::IsUnlocked() { return _store.GetInt("LastLevel") >= UnlockLevel; }

bool DailyBonusCalendar::CheckExpiry() {
  const IDeviceClock::TimePoint next = NextTime();
  // Before the gift is ready the difference is negative, so this returns early too. Exactly 24 h
  // late still keeps the streak. The next time is left alone, so the gift stays ready after a
  // reset.
  if (Now() - next <= Wait) return false;
  if (_store.GetInt(DayKey) == 0) return false;
  _store.SetInt(DayKey, 0);
  Log::Info("Daily bonus: more than {} h since the gift was ready; the streak starts again at day 1", Wait.count());
  return true;
}

int DailyBonusCalendar::StoredDay() { return _store.GetInt(DayKey); }

// With 7 days, 3 gives 3, while 7 and -1 give 0. An empty table also gives 0, so callers must
// check for that before indexing.
int DailyBonusCalendar::DayToCollect(int storedDay, int days) {
  return storedDay >= 0 && storedDay < days ? storedDay : 0;
}

std::optional<DailyBonusCalendar::Collection> DailyBonusCalendar::Collect(const DailyBonusEconomy& economy,
                                                                          IGoldSystem& gold, IBoosterSystem& boosters) {
  const int days = static_cast<int>(economy.Reward.size());
  if (days == 0) {
    Log::Error("Daily bonus: the reward table is empty; nothing to collect");
    return std::nullopt;
  }
  if (!IsUnlocked()) {
    Log::Warning("Daily bonus: locked until level {} is won; nothing collected", UnlockLevel - 1);
    return std::nullopt;
  }
  if (!IsReady()) {
    Log::Warning("Daily bonus: the next gift is not ready yet; nothing collected");
    return std::nullopt;
  }
  Collection c;
  // With a 7-day table and a stored day of 6, Index is 6 and Next wraps to 0. A negative stored
  // total counts as 0, so this gift makes it 1.
  c.Index = DayToCollect(StoredDay(), days);
  c.Next = c.Index + 1 < days ? c.Index + 1 : 0;
  c.Total = std::max(_store.GetInt(TotalKey), 0) + 1;
  c.Reward = economy.Reward[static_cast<std::size_t>(c.Index)];
  c.NextTime = Now() + Wait;

  // Opened before the first write, so that the day, total, next time and reward are committed
  // together.
  KeyValueBatch batch(_store);
  _store.SetInt(DayKey, c.Next);
  _store.SetInt(TotalKey, c.Total);
  RewardTime::Write(_store, NextTimeKey, c.NextTime);
  CreditReward(c.Reward.RewardType, c.Reward.Amount, gold, boosters);
  if (!batch.Commit()) {
    gold.Init();
    Log::Error("Daily bonus: day {} ({} {}) could not be saved with its gift; showing what is stored", c.Index + 1,
               c.Reward.Amount, EnumName(c.Reward.RewardType));
    return std::nullopt;
  }
  return c;
}

}  // namespace bw
