#pragma once
// The win screen: "Level N Complete!", the level's result counted up from 0 with a star
// landing (and its sound) at every target the count passes, the banner and, nine times in ten,
// an interstitial (the advert rules may still show nothing). Next level (the map from
// GameStateController::SkipMapUntilLvl on, else the next level at once), retry (the level just
// won, through the rules) and the map, each after a fade.
//
// The score and stars are those of the result the win saved (GameManager::Result()), so the
// screen never shows another number than the one kept. Hints go in HintArea(), between the
// score and the buttons: the tasks' unlock hint is there while "LastLevel" is below the level
// the tasks unlock at, and from then on the number of tasks ready to claim (TasksWinHint).

#include <string>

#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Routine.h"
#include "game/level/GameStateController.h"
#include "game/level/LevelResult.h"
#include "game/popups/Popup.h"

namespace bw {

class GameManager;
class GameObject;
class IGameEconomyService;
class IKeyValueStore;
class PopupTemplates;
class SceneFader;
class SoundManager;
class UiButton;
class UiText;

class LevelCompletedPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/LevelCompleted";
  static constexpr float CountDelay = 0.4f;  // seconds from opening to the count and the advert
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<IKeyValueStore, IGameEconomyService, GameStateController>;
  // game, sound and fader may be null (outside a level; silent; no fade before a scene loads).
  LevelCompletedPopup(IKeyValueStore& store, IGameEconomyService& economy, GameStateController& switches,
                      GameManager* game, SoundManager* sound, SceneFader* fader);

  // Fills the screen for the level's result and its star targets; called once right after it
  // opens (the count starts CountDelay later).
  void Setup(const LevelResult& result, int target1, int target2, int target3);

  // Button handlers (wired on the first frame; public for tests and tools).
  void NextLevel();
  void RetryLevel();
  void GoMap();

  GameObject& HintArea() const { return *_hintArea; }

  // What the screen shows, for tests and tools.
  bool WinStarShown(int star) const;  // 1..3
  const std::string& WinScoreText() const;
  bool TasksHintShown() const;

  // Set by the template (not owned; they live under the popup).
  UiText* _winTitle = nullptr;
  UiText* _winScore = nullptr;
  GameObject* _winStar1 = nullptr;
  GameObject* _winStar2 = nullptr;
  GameObject* _winStar3 = nullptr;
  GameObject* _hintArea = nullptr;
  GameObject* _missionUnlockHolder = nullptr;
  UiText* _missionUnlockText = nullptr;
  UiButton* _nextButton = nullptr;
  UiButton* _retryButton = nullptr;
  UiButton* _mapButton = nullptr;

 protected:
  void OnStart() override;

 private:
  Routine ScoreRun(float stepTime);
  void ShowAdDelay(float delay);
  void LandStars(int value, bool shown[3]);
  void Click();
  void LeaveTo(const char* scene);  // fades out, then closes and loads the scene

  IKeyValueStore& _store;
  IGameEconomyService& _economy;
  GameStateController& _switches;
  Ref<GameManager> _game;
  SoundManager* _sound;
  Ref<SceneFader> _fader;
  LevelResult _result;
  int _targets[3] = {0, 0, 0};
  bool _leaving = false;  // a button already started leaving: later taps are ignored
};

}  // namespace bw
