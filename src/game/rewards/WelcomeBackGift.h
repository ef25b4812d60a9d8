#pragma once
// The welcome-back gift's rules: which bundle a returning player is offered and how it is paid.
//
// Every visit of the map runs the check once. A player who comes back after at least `Hours`
// whole hours (days included) since the last visit is offered the bundle of WelcomeBackEconomy
// for the number of gifts already collected (the k-th gift is Rewards[k], k counted from 0 up to
// MaxTimes; an economy with fewer bundles stops at its last one). The first visit ever only
// notes the time.
//
// Keys (plain store): "WelcomeBackDate" (text, the date-time from which the gift is offered: the
// last visit + Hours), "welcomeBackCount" (int, gifts collected, the index of the next bundle).
//
// A visit that offers nothing moves "WelcomeBackDate" on at once. A visit that offers the gift
// moves it only when the player collects it (in one batch with the count and the bundle) or
// closes the popup without it: a game killed while the gift is on screen offers it again.
// Moments are UTC from the device clock; a date further ahead than one absence (the clock went
// back) counts as a visit now.

#include <optional>
#include <vector>

#include "engine/Clock.h"
#include "game/economy/RewardData.h"

namespace bw {

class IBoosterSystem;
class IGoldSystem;
class IKeyValueStore;
class WelcomeBackEconomy;

class WelcomeBackGift final {
 public:
  static constexpr const char* DateKey = "WelcomeBackDate";
  static constexpr const char* CountKey = "welcomeBackCount";

  // All not owned; they must outlive the object.
  WelcomeBackGift(IKeyValueStore& store, IDeviceClock& clock, const WelcomeBackEconomy& economy);

  // The map's visit: the bundle to offer, or nothing (and the visit noted).
  std::optional<std::vector<RewardData>> Check();
  // Pays the bundle (gold to the wallet; Fireball, Moves and Paddle boosters to the inventory)
  // and saves it with the count + 1 and the visit in one batch. False (logged, nothing kept)
  // when the save did not take it. Returns the count before this gift through `counter`.
  bool Collect(const std::vector<RewardData>& rewards, IGoldSystem& gold, IBoosterSystem& boosters, int* counter);
  // The player closed the gift without collecting it: the visit is noted, nothing counts.
  void Decline();

  // The kinds the gift gives and shows; other kinds in a bundle are left out.
  static bool Gives(RewardType rewardType);

 private:
  void NoteVisit();

  IKeyValueStore& _store;
  IDeviceClock& _clock;
  const WelcomeBackEconomy& _economy;
};

}  // namespace bw
