#pragma once
// The Aim, Bomb and Rocket buttons of a level, shown while the ball waits on the paddle (from
// level 3 on). A use is paid with an owned booster or with gold; a use that cannot be paid asks
// for the gold store. It also applies an Aim, Bomb or Rocket switched on before the level and
// lists the boosters used since the ball last waited, for the launch report.
//
// Keys (plain store): "LastLevel" (read), "BoosterTutorial" (1 once the rocket tutorial is done:
// at levels 3 and 4 a pointing hand shows the rocket, which is free while the hand is shown).

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Math.h"
#include "engine/Subscription.h"
#include "engine/Tween.h"
#include "game/boosters/BombBoosterParameters.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/GameEnums.h"
#include "platform/IKeyValueStore.h"

namespace bw {

class BoosterInGameView;
class Camera;
class Engine;
class GameFxController;
class BoardShake;
class GameObject;
class GameManager;
class LevelsManager;
class SoundManager;
class MessageBanner;

class BoostersInGameController final : public Component {
 public:
  using Dependencies = Deps<IBoosterSystem, IGoldSystem, IKeyValueStore, Camera>;
  // All are not owned and must outlive the controller. sceneServices offers the level's rules
  // and board (GameManager, LevelsManager) and the optional GameFxController, MessageBanner,
  // BoardShake and SoundManager.
  BoostersInGameController(IBoosterSystem& boosterSystem, IGoldSystem& goldSystem, IKeyValueStore& store,
                           Camera& camera, Container& sceneServices);

  // Builds the booster canvas, its panel and the three buttons in the level scene.
  static BoostersInGameController& Create(Engine& engine, Container& sceneServices);

  static constexpr int ExtraScoreInUseBooster = 500;  // score for each booster use
  static constexpr float ClickSpacingSeconds = 0.4f;  // game time between accepted clicks
  static constexpr float RocketSeconds = 0.6f;        // the rocket's flight onto its target
  static constexpr float RocketRadius = 0.36f;        // world units around the target it breaks

  BombBoosterParameters BombParameters;
  float PanelScale = 1.0f;  // the button panel's size when shown (SetPanelScale)
  // The panel's size on this screen (the level screen's layout); a shown panel grows or shrinks to it.
  void SetPanelScale(float scale);
  std::vector<BoosterType> UsedBoosters;  // since the ball last waited on the paddle

  // The banner line of a booster ("Active aim"); the level controller uses it for its own.
  void ShowMessageBoosterActivate(const std::string& message);
  // What a click on the kind's button does, once accepted (public for tests and tools).
  void ClickBooster(BoosterType boosterType);

  BoosterInGameView* View(BoosterType boosterType) const;  // null for kinds without a button
  GameObject* Content() const { return _content; }         // the button panel; never null after Create
  bool RocketTutorialShown() const;
  bool BoostersEnabled() const;

 protected:
  void OnStart() override;
  void OnUpdate(float dt) override;
  void OnDestroyed() override;

 private:
  void OnGameStateChange(GameState state);
  void OnClickBooster(BoosterInGameView* view);
  bool TryToPurchaseBooster(BoosterType boosterType);
  void ApplyPreLevelBoosters();
  void ApplyPreLevel(BoosterType boosterType);
  void RunEffect(BoosterType boosterType);
  void SendUsedBooster(BoosterType boosterType);  // the "used_booster" event
  void UseAim();
  void UseBombs();
  void FlyBomb(float delay);
  void UseRocket();
  int RandomTargetIndex();
  void AddScore(BoosterType atButton);
  Vec2 ButtonWorldPosition(BoosterType boosterType) const;
  void ShowPanel();
  void HidePanel();

  IBoosterSystem& _boosterSystem;
  Container& _sceneServices;  // the popup service comes later than this controller in the scene
  IGoldSystem& _goldSystem;
  IKeyValueStore& _store;
  Camera& _camera;
  GameFxController* _gameFxController = nullptr;  // not owned; null = no effects
  SoundManager* _sound = nullptr;                 // not owned; null = silent
  GameManager* _game = nullptr;                   // not owned; the level's rules (null in a bare scene)
  LevelsManager* _levels = nullptr;               // not owned; the level's board (null in a bare scene)
  MessageBanner* _messageController = nullptr;    // not owned; null = the log only
  BoardShake* _boardShake = nullptr;              // not owned; null = no shake
  GameObject* _content = nullptr;                 // child of this object
  Tween _panelTween;                              // the panel showing or hiding
  GameObject* _rocketTutorialFinger = nullptr;    // child of _content; hidden unless the tutorial runs
  BoosterInGameView* _aimButton = nullptr;        // the three views live under _content
  BoosterInGameView* _bombButton = nullptr;
  BoosterInGameView* _rocketButton = nullptr;
  SubscriptionBag _subscriptions;
  float _time = 0.0f;           // game seconds since the first frame
  float _lastClick = -1000.0f;  // game time of the last accepted click
  bool _panelShown = false;
};

}  // namespace bw
