/*
 * Turns game happenings into named events with JSON parameters and hands them to the sink, while
 * keeping the installation id, the session number and the session clock. The first surviving
 * object sets up its identity in OnStart. From then on the Send methods only build parameters, and
 * SendEvent decides whether they leave and adds the common ones. Pausing and resuming drive the
 * sessions: a pause reports the length so far and flushes the sink, and a long enough absence
 * starts a new session. Two clocks are used, RealTime for lengths and the device clock for
 * absences and event times.
 */
#include "game/live/AnalyticsManager.h"
#include "game/app/PlayerProgress.h"

#include <sodium.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/ads/AdsManager.h"
#include "game/level/EnumNames.h"
#include "game/level/GameEnums.h"
#include "game/level/GameStateController.h"
#include "platform/IKeyValueStore.h"
#include "platform/ProtectedStore.h"
#include "platform/http/AnalyticsSink.h"

namespace bw {

namespace {
// Builds a random version 4 UUID from 16 bytes of libsodium randomness, as 36 lower-case
// characters. The dashes go before bytes 4, 6, 8 and 10, which gives the usual groups of
// 8-4-4-4-12 digits.
std::string NewGuid() {
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  // The UUID format reserves these bits: the high half of byte 6 is the version, 4, and the top
  // two bits of byte 8 are the variant, binary 10. A random 0xab in byte 6 becomes 0x4b, and 0xff
  // in byte 8 becomes 0xbf.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  std::string s;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += fmt::format("{:02x}", b[i]);
  }
  return s;
}
}  // namespace

AnalyticsManager::AnalyticsManager(AnalyticsSink& sink, IKeyValueStore& store, ProtectedStore& protectedStore,
                                   GameStateController& switches)
    : _sink(sink), _store(store), _protected(protectedStore), _switches(switches) {}

AnalyticsManager& AnalyticsManager::Create(Engine& engine) {
  return engine.CreateObject("AnalyticsManager").AddInjectedComponent<AnalyticsManager>(engine.ProjectContainer());
}

// Only the object that claims the instance survives scene changes. A later one marks itself as a
// copy before asking to be destroyed, and the other callbacks test that mark, so it never starts a
// session or counts one.
void AnalyticsManager::OnCreated() {
  if (!TryClaimInstance(*this)) {
    _copy = true;
    Object().Destroy();
    return;
  }
  Object().DontDestroyOnLoad();
}

void AnalyticsManager::OnStart() {
  if (_copy) return;
  // HoldSessionWrites has to be called before this point to delay the first writes, since Init
  // writes at once when they are not held.
  Init();
}

double AnalyticsManager::RealTime() const { return GetEngine().RealClock().Seconds(); }

bool AnalyticsManager::ShareUsageData(IKeyValueStore& store) { return store.GetInt(ShareUsageDataKey, 1) != 0; }

bool AnalyticsManager::Sharing() { return ShareUsageData(_store); }

// The choice is stored first because Sharing reads the store at every event, so the new setting
// already applies to the next one.
void AnalyticsManager::SetShareUsageData(bool on) {
  _store.SetInt(ShareUsageDataKey, on ? 1 : 0);
  _sink.SetSending(on);
  if (!on) _sink.Clear();  // the player said no: what waited goes too
}

// ---- sessions ----------------------------------------------------------------------------------

void AnalyticsManager::Init() {
  // An installation keeps the id it already has; a new one is made only when the store has none.
  // The sink gets the id and the sending state before SendSessionStart, so the first event already
  // goes out under both.
  if (_protected.HasKey("UDID")) {
    _udid = _protected.GetString("UDID");
  } else {
    _udid = NewGuid();
    _udidHeld = true;
    if (!_holdWrites) WriteHeldSession();
  }
  _sink.SetUserId(_udid);
  _sink.SetSending(Sharing());
  InitProperties();
  SendSessionStart();
  AdsManager::CountAdsShown = 0;
}

// Begins a session's bookkeeping, at start and again after a long absence: it takes the next
// number (a stored 4 gives 5, nothing stored gives 1) and restarts the clock with no paused time.
// A last level of 0 counts as level 1.
void AnalyticsManager::InitProperties() {
  _sessionNumber = _protected.GetInt("session", 0) + 1;
  _sessionHeld = true;
  if (!_holdWrites) WriteHeldSession();
  const int last = PlayerProgress(_store).LastLevel();
  _levelStart = last == 0 ? 1 : last;
  _timeStartApp = RealTime();
  _totalPauseTime = 0.0;
}

// Writes only what is marked as held, so calling it again does nothing more. It also ends the
// holding, and sessions begun afterwards are written straight away.
void AnalyticsManager::WriteHeldSession() {
  _holdWrites = false;
  if (_udidHeld) _protected.SetString("UDID", _udid);
  if (_sessionHeld) _protected.SetInt("session", _sessionNumber);
  _udidHeld = _sessionHeld = false;
}

void AnalyticsManager::OnDestroyed() {
  if (!_copy) WriteHeldSession();
}

void AnalyticsManager::SendSessionStart() { SendEvent("start_session"); }

void AnalyticsManager::SendSessionEnd() {
  // Only pauses that have ended are in the total. A session begun at 10 s, paused from 40 to 70
  // and paused again at 100 reports 100 - 10 - 30 = 60 s.
  const double length = RealTime() - _timeStartApp - _totalPauseTime;
  SendEvent("end_session", {{"level_start", _levelStart},
                            {"session_length", static_cast<int>(std::nearbyint(length))},  // halves to even
                            {"ads_shown", AdsManager::CountAdsShown}});
}

void AnalyticsManager::OnApplicationPause(bool paused) {
  if (_copy) return;
  CheckSessionEnd(paused);
}

// A pause notes its start and the matching resume adds its length to the total, so the two calls
// work as a pair.
void AnalyticsManager::SavePauseTime(bool pauseStatus) {
  if (pauseStatus)
    _pauseTime = RealTime();
  else
    _totalPauseTime += RealTime() - _pauseTime;
}

void AnalyticsManager::CheckSessionEnd(bool pauseStatus) {
  // Runs before the advert test below, so time paused under an advert is also left out of the
  // session length, although no session end is sent for it.
  SavePauseTime(pauseStatus);
  if (const AdsManager* ads = AdsManager::Instance(); ads && (ads->IsWatchingAd || ads->IsWatchingRv)) return;
  if (pauseStatus) {
    _didPause = true;
    _timeoutOfTheGame = GetEngine().DeviceClock().Now();
    SendSessionEnd();
    _sink.Flush();  // the game may not come back
    return;
  }
  // A resume counts only after a pause that sent a session end; one that followed an advert's
  // pause leaves the session running.
  if (!_didPause) return;
  _didPause = false;
  const std::chrono::duration<double> away = GetEngine().DeviceClock().Now() - _timeoutOfTheGame;
  // Exactly 120 s away still continues the old session. In that case the next pause sends another
  // end_session, with the length counted from the same start.
  if (away.count() > maxTimeoutForNewSession) {
    InitProperties();
    SendSessionStart();
  }
}

// ---- events ------------------------------------------------------------------------------------

nlohmann::ordered_json AnalyticsManager::GetSuperProperty() {
  // Read at each event, so level and gold are those of the moment the event is sent. As in
  // InitProperties, a last level of 0 is reported as 1.
  const int last = PlayerProgress(_store).LastLevel();
  return {{"UDID", _udid},
          {"version", BRICKWORK_VERSION},
          {"session_number", _sessionNumber},
          {"user_level", last == 0 ? 1 : last},
          {"gold", _store.GetInt("Gold", 0)}};
}

void AnalyticsManager::SendEvent(std::string_view nameEvent, nlohmann::ordered_json parameters) {
  if (!_switches.EnableAnalytics || !Sharing()) return;
  nlohmann::ordered_json all = GetSuperProperty();
  // The event's own parameters are written last: new names follow the common ones, and a name
  // equal to a common one replaces its value.
  for (auto& [key, value] : parameters.items()) all[key] = value;
  _sink.LogEvent(std::string(nameEvent), std::move(all), GetEngine().DeviceClock().Now());
}

void AnalyticsManager::SendLevelStart(int level) { SendEvent(LevelStartEvent, {{"level", level}}); }

void AnalyticsManager::SendLevelEnd(int level, float time, int moves) {
  SendEvent(LevelUpEvent, {{"level", level}, {"time", static_cast<double>(time)}, {"moves", moves}});
  CheckCrossingLevel(level);
}

// Compares for equality and remembers nothing, so finishing a milestone level again reports it
// again. Finishing level 30 sends "crossing_level_30" right after its level-up event.
void AnalyticsManager::CheckCrossingLevel(int level) {
  if (level == SendEventCrossingLevel20 || level == SendEventCrossingLevel50 || level == SendEventCrossingLevel100)
    SendCrossingLevel(level);
}

void AnalyticsManager::SendCrossingLevel(int level) { SendEvent("crossing_level_" + std::to_string(level)); }

void AnalyticsManager::SendLevelFail(int level, int moves, int bricksLeft) {
  // The reason is derived from the moves left: with 3 moves remaining the balls must have run out,
  // with 0 it was the moves.
  const FailType failType = moves > 0 ? FailType::OutOfBalls : FailType::OutOfMoves;
  SendEvent(
      "level_fail",
      {{"level", level}, {"moves", moves}, {"bricks", bricksLeft}, {"failType", std::string(EnumName(failType))}});
}

void AnalyticsManager::SendGameEnd() { SendEvent("game_end"); }

void AnalyticsManager::SendUsedBooster(int level, BoosterType boosterType) {
  SendEvent("used_booster", {{"level", level}, {"booster", std::string(EnumName(boosterType))}});
}

void AnalyticsManager::SendBoosterPurchase(BoosterType boosterType, int boosterPrice) {
  SendEvent("booster_purchase", {{"booster", std::string(EnumName(boosterType))}, {"price", boosterPrice}});
}

void AnalyticsManager::SendOpenBoosterPurchasePopup(BoosterType boosterType) {
  SendEvent("open_booster_purchase", {{"booster_type", std::string(EnumName(boosterType))}});
}

void AnalyticsManager::SendStoreOpen(std::string_view triggerBy) {
  SendEvent("open_store", {{"trigger_by", std::string(triggerBy)}});
}

void AnalyticsManager::SendInAppPurchase(std::string_view productId, std::string_view price,
                                         std::string_view currency) {
  SendEvent(
      "purchase_in_app",
      {{"product_id", std::string(productId)}, {"price", std::string(price)}, {"currency", std::string(currency)}});
}

void AnalyticsManager::SendSpecialOfferPurchase(std::string_view productId, std::string_view price,
                                                std::string_view currency, int id) {
  SendEvent("offer_purchase_in_app", {{"product_id", std::string(productId)},
                                      {"offer_id", id},
                                      {"price", std::string(price)},
                                      {"currency", std::string(currency)}});
}

void AnalyticsManager::SendPaddleSetPurchased(int paddleId, int price) {
  SendEvent("purchase_paddle_set", {{"paddle_id", paddleId}, {"price", price}});
}

void AnalyticsManager::SendTryToContinue(int level, FailType failType, std::string_view continueTrigger) {
  SendEvent("try_to_continue", {{"level", level},
                                {"failType", std::string(EnumName(failType))},
                                {"continue_trigger", std::string(continueTrigger)}});
}

void AnalyticsManager::SendWelcomeBackPopup(int counter) {
  SendEvent("welcome_back_collected", {{"number_of_collected", counter}});
}

void AnalyticsManager::SendWatchedFreeGold(int gold, int rvCounter) {
  SendEvent("rv_free_gold", {{"gold_received", gold}, {"counter", rvCounter}});
}

void AnalyticsManager::VideoReward() { SendEvent("VideoReward"); }

void AnalyticsManager::DailyBonus(int day, int totalBonusCollected) {
  // Straight to the service: no common parameters, whatever the remote switch says.
  if (!Sharing()) return;
  _sink.LogEvent("DailyBonus", {{"day", day}, {"totalCollected", totalBonusCollected}},
                 GetEngine().DeviceClock().Now());
}

}  // namespace bw
