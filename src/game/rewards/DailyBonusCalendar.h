#pragma once
// The daily bonus's saved state and its rules, shared by the map's button and the popup.
//
// One gift a day from the table of DailyBonusEconomy.Reward, day after day: a collection makes
// the next day's gift ready 24 h later; a player who lets a further 24 h pass (48 h after the
// last collection) starts again at day 1; after the table's last day the cycle starts again.
// Locked until level 5 is won ("LastLevel" 6 or more).
//
// Keys (plain store): "bonusday" (text, the date-time from which the next gift may be collected;
// set to now when missing or unreadable), "GotBonus" (int, the table index of the next day),
// "TotalDaysBonus" (int, gifts collected in all); "LastLevel" (read).
//
// Moments come from the device clock and are kept in UTC, so a change of time zone never moves a
// gift nor breaks a streak. A clock set back after a collection leaves "bonusday" more than 24 h
// ahead: it is then brought back to now + 24 h (logged), so the next gift still waits a whole
// day and the streak is kept.

#include <chrono>
#include <optional>

#include "engine/Clock.h"
#include "game/economy/DailyBonusData.h"

namespace bw {

class DailyBonusEconomy;
class IBoosterSystem;
class IGoldSystem;
class IKeyValueStore;

class DailyBonusCalendar final {
 public:
  static constexpr const char* NextTimeKey = "bonusday";
  static constexpr const char* DayKey = "GotBonus";
  static constexpr const char* TotalKey = "TotalDaysBonus";
  static constexpr int UnlockLevel = 6;  // "LastLevel" from which the gift can be collected (level 5 won)
  static constexpr std::chrono::hours Wait{24};

  // Both not owned; they must outlive the calendar.
  DailyBonusCalendar(IKeyValueStore& store, IDeviceClock& clock);

  IDeviceClock::TimePoint Now() const { return _clock.Now(); }
  // "bonusday" as it stands now: stored as now when missing or unreadable, and brought back to
  // now + 24 h when it lies further ahead (the clock went back).
  IDeviceClock::TimePoint NextTime();
  bool IsReady() { return Now() >= NextTime(); }
  bool IsUnlocked();
  // More than 24 h past "bonusday": "GotBonus" back to 0 (the streak is lost). True when this
  // call reset it.
  bool CheckExpiry();

  int StoredDay();  // "GotBonus"
  // The table index the next collection pays: `storedDay`, or 0 once it is past a table of
  // `days` entries (a cycle just ended, or a shorter table than the one it was counted on).
  static int DayToCollect(int storedDay, int days);

  struct Collection {
    int Index = 0;  // the table index paid
    int Next = 0;   // the new "GotBonus": the next day's index, 0 after the table's last day
    int Total = 0;  // the new "TotalDaysBonus"
    DailyBonusData Reward;
    IDeviceClock::TimePoint NextTime{};  // the new "bonusday"
  };
  // Pays the day's gift (gold to the wallet, a booster kind to the inventory) and saves it with
  // the next day, the total and now + 24 h in one batch: a game killed at any moment has either
  // all of it or none. Nothing (logged) while locked, before the gift is ready, with an empty
  // table, or when the save did not take it (the wallet then shows what is stored).
  std::optional<Collection> Collect(const DailyBonusEconomy& economy, IGoldSystem& gold, IBoosterSystem& boosters);

 private:
  IKeyValueStore& _store;
  IDeviceClock& _clock;
};

}  // namespace bw
