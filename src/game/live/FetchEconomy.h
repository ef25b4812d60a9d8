#pragma once
// Rebuilds the economy records and the remote switches from the activated remote
// configuration, then says so (the special offers wait for it). Lives in the start screen:
// each one made there subscribes to RemoteManager::FetchSuccess and runs the update for every
// true it receives, so a start screen shown again later applies the same values again.
//
// The update, in order: "gameEconomy", "adsEconomy" (its ForceFirstAd also goes to the
// advert facade), "boostersEconomy_1", "paddlesSets" replace their records when their text
// parses strictly; "specialOffers" copies only Offers, SpecialOfferActive and
// DelayBetweenOffersHours into the existing record; a text that is missing or does not parse
// is one log line and that record stays as it was. Then the four switches are stored, the
// economy service is set up again, and FetchSuccess becomes true.

#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Observable.h"
#include "engine/Singleton.h"
#include "engine/Subscription.h"

namespace bw {

class Engine;
class GameEconomyInstaller;
class GameStateController;
class IGameEconomyService;

class FetchEconomy final : public Component, public Singleton<FetchEconomy> {
 public:
  Observable<bool> FetchSuccess{false};

  using Dependencies = Deps<GameEconomyInstaller, IGameEconomyService, GameStateController>;
  FetchEconomy(GameEconomyInstaller& installer, IGameEconomyService& service, GameStateController& switches);
  static FetchEconomy& Create(Engine& engine, Container& services);

 protected:
  void OnCreated() override;
  void OnStart() override;

 private:
  void Update();
  template <class T>
  bool Parse(const char* key, T& out) const;

  GameEconomyInstaller& _gameEconomyInstaller;
  IGameEconomyService& _gameEconomyService;
  GameStateController& _switches;
  bool _copy = false;
  Subscription _fetched;
};

}  // namespace bw
