#pragma once
// The popup after the player declines to continue a lost level: which way it was lost, the
// booster bar for the next try, retry and back to the map.
//
// Retry starts the level over through a fade, unless a rewarded video has paid out and no
// video continue was used in this level: then the player gets a second chance in place (a new
// ball on the paddle and 3 more moves). Map fades and goes to the map. Both ask for an
// interstitial first (its own rules decide whether one shows). The popup steps aside while the
// bar's purchase popup is up.

#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "game/level/GameEnums.h"
#include "game/level/GameStateController.h"
#include "game/popups/Popup.h"

namespace bw {

class BuyBoostersBar;
class GameManager;
class GameObject;
class PopupTemplates;
class SceneFader;
class UiButton;

class LevelFailPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/Lose";
  static constexpr int SecondChanceMoves = 3;
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<GameStateController>;
  // game: the level's rules a second chance goes to (not owned; null outside a level).
  LevelFailPopup(GameStateController& switches, GameManager* game);

  void Setup(FailType failType);
  FailType GetFailType() const { return _failType; }

  void AgainLevel();  // the retry button
  void GoMap();       // the map button

  BuyBoostersBar* _buyBoostersBar = nullptr;
  UiButton* _retryButton = nullptr;
  UiButton* _menuButton = nullptr;
  Ref<GameObject> _outOfMoves;
  Ref<GameObject> _outOfBalls;
  Ref<SceneFader> _sceneFader;  // the scene's fader; may be empty (the scene then loads at once)

 protected:
  void OnStart() override;

 private:
  void ShowHeading();
  // Fades out, then closes and loads the scene.
  void LeaveTo(const char* scene);

  GameStateController& _switches;
  Ref<GameManager> _game;
  FailType _failType = FailType::OutOfMoves;
  bool _leaving = false;  // a retry or map tap already started: later taps are ignored
};

}  // namespace bw
