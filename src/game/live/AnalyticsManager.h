#pragma once
// Reports what players do to the analytics service: sessions, level progress, continues,
// boosters, the store, purchases, rewarded videos and returning-player rewards. One object kept
// across scenes, reached through Instance() (null when there is none: every caller checks).
//
// Every event but "DailyBonus" goes through SendEvent: nothing when the remote switch
// EnableAnalytics (GameStateController) is off; otherwise the five common parameters ("UDID",
// "version", "session_number", "user_level", "gold"), read fresh, then the event's own.
// "DailyBonus" goes straight to the service, without them and whatever the remote switch says.
// Above both stands the player's "Share usage data" switch: off, nothing is queued or sent.
//
// Sessions: one starts on the first frame and after every absence of more than 120 s (device
// clock); going to the background sends "end_session" (its length is real time since the
// session began, time in the background left out), unless an advert is on screen.
//
// Keys: "UDID" and "session" (protected store); "LastLevel", "Gold" (read);
// "ShareUsageData" (plain, int; missing = 1, on).

#include <deque>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Singleton.h"

namespace bw {

class AnalyticsSink;
class Engine;
class GameStateController;
class IKeyValueStore;
class ProtectedStore;
enum class BoosterType : std::int32_t;
enum class FailType : std::int32_t;

class AnalyticsManager final : public Component, public Singleton<AnalyticsManager> {
 public:
  static constexpr const char* LevelStartEvent = "level_start";  // the service's level-start event
  static constexpr const char* LevelUpEvent = "level_up";        // ... and its level-up event
  static constexpr const char* ShareUsageDataKey = "ShareUsageData";
  static constexpr float maxTimeoutForNewSession = 120.0f;  // seconds away that start a new session
  static constexpr int SendEventCrossingLevel20 = 10;       // the three milestone levels
  static constexpr int SendEventCrossingLevel50 = 30;
  static constexpr int SendEventCrossingLevel100 = 100;

  void SendLevelStart(int level);
  void SendLevelEnd(int level, float time, int moves);  // time: seconds of play
  void SendLevelFail(int level, int moves, int bricksLeft);
  void SendGameEnd();
  void SendUsedBooster(int level, BoosterType boosterType);
  void SendBoosterPurchase(BoosterType boosterType, int boosterPrice);
  void SendOpenBoosterPurchasePopup(BoosterType boosterType);
  void SendStoreOpen(std::string_view triggerBy);
  void SendInAppPurchase(std::string_view productId, std::string_view price, std::string_view currency);
  void SendSpecialOfferPurchase(std::string_view productId, std::string_view price, std::string_view currency, int id);
  void SendPaddleSetPurchased(int paddleId, int price);
  void SendTryToContinue(int level, FailType failType, std::string_view continueTrigger);
  void SendWelcomeBackPopup(int counter);
  void SendWatchedFreeGold(int gold, int rvCounter);
  void VideoReward();
  void DailyBonus(int day, int totalBonusCollected);

  // The player's "Share usage data" switch (stored). Off drops what is queued, sends nothing.
  static bool ShareUsageData(IKeyValueStore& store);
  void SetShareUsageData(bool on);

  int SessionNumber() const { return _sessionNumber; }
  // With `held`, the session counter and a new installation id are written by
  // WriteHeldSession (the window: once its first frame is shown) rather than when the session
  // starts; what is still held when the game closes is written then. The values count from
  // the start either way. Nothing reads them from the store before the special offers'
  // delay (SpecialOfferService).
  void HoldSessionWrites(bool held) { _holdWrites = held; }
  void WriteHeldSession();
  const std::string& Udid() const { return _udid; }

  using Dependencies = Deps<AnalyticsSink, IKeyValueStore, ProtectedStore, GameStateController>;
  AnalyticsManager(AnalyticsSink& sink, IKeyValueStore& store, ProtectedStore& protectedStore,
                   GameStateController& switches);
  static AnalyticsManager& Create(Engine& engine);

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroyed() override;

 private:
  void Init();
  void InitProperties();
  void SendSessionStart();
  void SendSessionEnd();
  void CheckSessionEnd(bool pauseStatus);
  void SavePauseTime(bool pauseStatus);
  void CheckCrossingLevel(int level);
  void SendCrossingLevel(int level);
  nlohmann::ordered_json GetSuperProperty();
  void SendEvent(std::string_view nameEvent, nlohmann::ordered_json parameters = nlohmann::ordered_json::object());
  double RealTime() const;
  bool Sharing();

  AnalyticsSink& _sink;
  IKeyValueStore& _store;
  ProtectedStore& _protected;
  GameStateController& _switches;
  bool _copy = false;

  int _sessionNumber = 0;
  std::string _udid;
  bool _holdWrites = false;
  bool _udidHeld = false, _sessionHeld = false;  // not written yet
  int _levelStart = 0;
  IDeviceClock::TimePoint _timeoutOfTheGame{};
  double _pauseTime = 0.0;
  double _totalPauseTime = 0.0;
  double _timeStartApp = 0.0;
  bool _didPause = false;
};

}  // namespace bw
