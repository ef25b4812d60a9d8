/*
 * Carries the fetched remote configuration into the records and switches the game runs on. OnStart
 * subscribes to the remote manager, and every successful fetch it announces runs Update. Update
 * parses each record on its own through Parse, so one bad text does not stop the others, then
 * stores the switches, sets up the economy service and raises FetchSuccess last.
 */
#include "game/live/FetchEconomy.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/ads/AdsManager.h"
#include "game/economy/EconomyJson.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/economy/IGameEconomyService.h"
#include "game/level/GameStateController.h"
#include "game/live/ConfigConsts.h"
#include "game/live/RemoteManager.h"
#include "game/live/RemoteSwitches.h"
#include "platform/http/RemoteConfigService.h"

namespace bw {

FetchEconomy::FetchEconomy(GameEconomyInstaller& installer, IGameEconomyService& service, GameStateController& switches)
    : _gameEconomyInstaller(installer), _gameEconomyService(service), _switches(switches) {}

FetchEconomy& FetchEconomy::Create(Engine& engine, Container& services) {
  return engine.CreateObject("FetchEconomy").AddInjectedComponent<FetchEconomy>(services);
}

void FetchEconomy::OnCreated() {
  if (!TryClaimInstance(*this)) {
    _copy = true;
    Object().Destroy();
  }
}

void FetchEconomy::OnStart() {
  if (_copy) return;
  // Without a remote manager nothing is subscribed, so Update never runs and FetchSuccess stays
  // false.
  RemoteManager* remote = RemoteManager::Instance();
  if (!remote) {
    Log::Warning("Remote config: no remote manager; the shipped economy stays");
    return;
  }
  _fetched = remote->FetchSuccess.Subscribe([this](const bool& fetched) {
    if (fetched) Update();
  });
}

template <class T>
bool FetchEconomy::Parse(const char* key, T& out) const {
  // An empty text is taken as a missing key. Update is reached only through the subscription, so
  // the remote manager found in OnStart is expected to be there still.
  const std::string text = RemoteManager::Instance()->GetValue(key);
  if (text.empty()) {
    // With no remote values at all, every key would be missing. Update has already logged that
    // once, so the line per record is skipped.
    if (RemoteManager::Instance()->Service().ActiveValues().empty()) return false;  // said once, below
    Log::Info("Remote config: no \"{}\"; {} keeps its values", key, T::TypeName);
    return false;
  }
  std::string error;
  if (!FromJsonText(text, out, &error)) {
    Log::Error("Remote config: \"{}\" is refused, {} keeps its values: {}", key, T::TypeName, error);
    return false;
  }
  return true;
}

void FetchEconomy::Update() {
  GameEconomyInstaller& asset = _gameEconomyInstaller;
  if (RemoteManager::Instance()->Service().ActiveValues().empty())
    Log::Info("Remote config: no remote values; the shipped economy and the starting switches stay");
  // Each record is parsed into a fresh local and moved over only on success, so a text refused
  // halfway cannot leave the live record partly changed.
  if (GameEconomy record; Parse(ConfigConsts::GAME_ECONOMY, record)) asset.GameEconomy = std::move(record);
  if (AdsEconomy record; Parse(ConfigConsts::ADS_ECONOMY, record)) {
    asset.AdsEconomy = std::move(record);
    // The advert manager holds its own copy of this flag, so it is passed on here when a manager
    // exists.
    if (AdsManager* ads = AdsManager::Instance()) ads->ForceFirstAd = asset.AdsEconomy.ForceFirstAd;
  }
  if (BoostersEconomy record; Parse(ConfigConsts::BOOSTERS_ECONOMY, record)) asset.BoostersEconomy = std::move(record);
  if (PaddleSetsEconomy record; Parse(ConfigConsts::PADDLES_SETS, record)) asset.PaddleSetsEconomy = std::move(record);
  if (SpecialOfferEconomy record; Parse(ConfigConsts::SPECIAL_OFFERS, record)) {
    // The same record, updated in place: its holders see the new schedule.
    asset.SpecialOfferEconomy.Offers = std::move(record.Offers);
    asset.SpecialOfferEconomy.SpecialOfferActive = record.SpecialOfferActive;
    asset.SpecialOfferEconomy.DelayBetweenOffersHours = record.DelayBetweenOffersHours;
  }
  RemoteSwitches::Read(RemoteManager::Instance()->Service()).Store(_switches);
  // Setup comes after all the records are in place, and the flag after Setup, so whoever waits for
  // FetchSuccess finds the service already set up with the new values.
  _gameEconomyService.Setup(asset);
  FetchSuccess = true;
}

}  // namespace bw
