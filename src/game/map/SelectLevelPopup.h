#pragma once
// The popup before a level starts (kind LevelSelected): the level's number, its moves, the
// stars already earned, the booster bar on which the player picks boosters for the level, and
// two ways to start: Play, and a rewarded video that starts the level with a random booster.
// Starting stores the level as "CurrentLevel", fades the screen and loads "Game". The popup
// steps aside while the booster bar's purchase popup is up.
//
// Keys (plain store, int): "CurrentLevel" (written in Setup and when starting), the level's
// key (read for its stars), "RandomBoosterFirstExperience" (see RandomBoosterReward).

#include <optional>
#include <vector>

#include "engine/Container.h"
#include "game/boosters/RandomBoosterChance.h"
#include "game/popups/Popup.h"

namespace bw {

class BuyBoostersBar;
class IBoosterSystem;
class IKeyValueStore;
class IPopupService;
class PopupTemplates;
class Resources;
class SceneFader;
class UiButton;
class UiImage;
class UiText;

class SelectLevelPopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/LevelSelected";
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<IKeyValueStore, IBoosterSystem, IPopupService, Resources>;
  SelectLevelPopup(IKeyValueStore& store, IBoosterSystem& boosterSystem, IPopupService& popupService,
                   Resources& resources);

  // Parts of the view, set by its template (not owned).
  UiText* _targetScore = nullptr;  // the level's moves
  UiText* _levelText = nullptr;    // "Level 3"
  UiImage* _star1 = nullptr;
  UiImage* _star2 = nullptr;
  UiImage* _star3 = nullptr;
  GameObject* _movesHolder = nullptr;  // hidden when the level's file cannot be read
  BuyBoostersBar* _buyBoostersBar = nullptr;
  UiButton* _playButton = nullptr;
  UiButton* _playRandomBooster = nullptr;
  UiButton* _closeButton = nullptr;
  SceneFader* _sceneFader = nullptr;  // may be null: the level then loads without a fade
  // The random booster's kinds and weights.
  std::vector<RandomBoosterChance> _randomBoosterRvChance = {
      {BoosterType::Fireball, 25}, {BoosterType::Paddle, 25}, {BoosterType::Moves, 20},
      {BoosterType::Bomb, 12},     {BoosterType::Aim, 10},    {BoosterType::Rocket, 8},
  };

  // Called by the map right after the popup opened.
  void Setup(int level);
  int GetLevel() const { return _level; }

  void PlayGame();
  void PlayRandomBoosterRv();
  // What the rewarded video reported: watched to the end gives the random booster and starts
  // the level; anything else changes nothing.
  void OnRandomBoosterVideo(bool watched);
  // Switches a random booster on for the level (the first one of a device is a fireball).
  std::optional<BoosterType> PickRandomBoosterReward();

  bool IsStarting() const { return _starting; }

 protected:
  void OnStart() override;

 private:
  IKeyValueStore& _store;
  IBoosterSystem& _boosterSystem;
  IPopupService& _popupService;
  Resources& _resources;
  int _level = 0;
  bool _starting = false;
};

}  // namespace bw
