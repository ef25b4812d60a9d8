/*
 * Decides when a returning player's gift is due and pays it, keeping its state in two stored
 * values: a due date and a count. Check reads both and hands out a filtered bundle. The caller
 * then has to end the offer with Collect or Decline, because Check leaves the date alone when it
 * offers something.
 */
#include "game/rewards/WelcomeBackGift.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/economy/IGoldSystem.h"
#include "game/economy/WelcomeBackEconomy.h"
#include "game/level/EnumNames.h"
#include "game/rewards/RewardCredit.h"
#include "game/rewards/RewardTime.h"
#include "platform/IKeyValueStore.h"
#include "platform/KeyValueBatch.h"

namespace bw {

WelcomeBackGift::WelcomeBackGift(IKeyValueStore& store, IDeviceClock& clock, const WelcomeBackEconomy& economy)
    : _store(store), _clock(clock), _economy(economy) {}

bool WelcomeBackGift::Gives(RewardType rewardType) {
  return rewardType == RewardType::Gold || rewardType == RewardType::Fireball || rewardType == RewardType::Moves ||
         rewardType == RewardType::Paddle;
}

void WelcomeBackGift::NoteVisit() {
  // The due moment is stored, not the visit itself: with Hours = 48, a visit at 10:00 on the 1st
  // stores 10:00 on the 3rd, and Check needs a single comparison.
  RewardTime::Write(_store, DateKey, _clock.Now() + std::chrono::hours(_economy.Hours));
}

std::optional<std::vector<RewardData>> WelcomeBackGift::Check() {
  const bool seen = !_store.GetString(DateKey).empty();
  std::optional<IDeviceClock::TimePoint> date = RewardTime::Read(_store, DateKey);
  if (!seen || !date) {  // the first visit (or a date that does not read): only noted
    NoteVisit();
    return std::nullopt;
  }
  // A negative stored count is taken as 0, since the count indexes Rewards below.
  const int count = std::max(_store.GetInt(CountKey), 0);
  // The limit is inclusive: MaxTimes = 3 lets counts 0 to 3 through, four gifts in all.
  if (count > _economy.MaxTimes) return std::nullopt;  // every gift given: nothing more, nothing noted
  if (count >= static_cast<int>(_economy.Rewards.size())) {
    Log::Warning("Welcome back: gift {} has no bundle in the economy ({} bundles); nothing more is offered", count + 1,
                 _economy.Rewards.size());
    return std::nullopt;
  }

  const IDeviceClock::TimePoint now = _clock.Now();
  const std::chrono::hours absence(std::max(_economy.Hours, 0));
  RewardTime::NotBeyondOnePeriod(*date, now, absence, "Welcome back");  // logged; the visit is noted below
  // A visit exactly at the due moment already earns the gift.
  if (now < *date) {
    NoteVisit();
    return std::nullopt;
  }

  std::vector<RewardData> bundle;
  for (const RewardData& reward : _economy.Rewards[static_cast<std::size_t>(count)].Rewards) {
    if (Gives(reward.RewardType) && reward.Amount > 0)
      bundle.push_back(reward);
    else
      Log::Warning("Welcome back: {} {} in bundle {} is not a welcome-back reward; it is left out", reward.Amount,
                   EnumName(reward.RewardType), count + 1);
  }
  // With every reward filtered out the count stays put, so the same bundle is tried again after
  // the next absence.
  if (bundle.empty()) {
    NoteVisit();
    return std::nullopt;
  }
  Log::Info("Welcome back! Gift {} is offered after an absence of {} h or more", count + 1, absence.count());
  return bundle;
}

bool WelcomeBackGift::Collect(const std::vector<RewardData>& rewards, IGoldSystem& gold, IBoosterSystem& boosters,
                              int* counter) {
  const int count = std::max(_store.GetInt(CountKey), 0);
  if (counter) *counter = count;
  // Opened before the count, the date and the credits are written, so that one Commit decides
  // about them together.
  KeyValueBatch batch(_store);
  _store.SetInt(CountKey, count + 1);
  NoteVisit();
  for (const RewardData& reward : rewards)
    if (Gives(reward.RewardType)) CreditReward(reward.RewardType, reward.Amount, gold, boosters);
  if (!batch.Commit()) {
    // The credits ran before the result of the commit was known, so the gold system is initialised
    // again.
    gold.Init();
    Log::Error("Welcome back: gift {} could not be saved with its count; nothing was paid", count + 1);
    return false;
  }
  return true;
}

void WelcomeBackGift::Decline() { NoteVisit(); }

}  // namespace bw
