#pragma once
// The continue offer after a lost level: which way it was lost, the moves a continue gives,
// and the continue button, free on early levels (with a hint) or after a very short play
// (the remote switch), else for gold; a rewarded video may pay instead where the economy
// allows it, once per level. Declining opens the fail popup with the same reason.
//
// What a continue gives:
//   out of moves - the moves become OutOfMoves.Moves, then a new ball waits on the paddle;
//   out of balls - a new ball waits; the moves are raised to 0 if negative and get
//                  OutOfBalls.Moves more, unless the continue was free by the play-time rule.
// Score and cleared bricks stay. Not enough gold asks for the gold store and leaves the offer
// open (the store does not exist yet: the request is logged and dropped).

#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "game/economy/GameEconomy.h"
#include "game/level/GameEnums.h"
#include "game/level/GameStateController.h"
#include "game/popups/Popup.h"

namespace bw {

class GameManager;
class GameObject;
class IGameEconomyService;
class IGoldSystem;
class IPopupService;
class PopupTemplates;
class UiButton;
class UiText;

class TryToContinuePopup final : public Popup {
 public:
  static constexpr const char* Path = "Popups/TryToContinue";
  static void Register(PopupTemplates& templates);

  using Dependencies = Deps<IGoldSystem, IGameEconomyService, IPopupService, GameStateController>;
  // game: the level's rules the continue goes to (not owned; null outside a level, when the
  // offer continues nothing).
  TryToContinuePopup(IGoldSystem& goldSystem, IGameEconomyService& gameEconomyService, IPopupService& popupService,
                     GameStateController& switches, GameManager* game);

  // Fills the popup for the reason; called once right after it opens.
  void Setup(FailType failType);

  // Button handlers (attached on the first frame; public for tests and tools).
  void OnClickBuy();
  void OnClickClose();
  void OnClickRewardedVideo();

  bool IsFreeContinue();
  bool CanContinueWithRv() const;
  FailType GetFailType() const { return _failType; }
  bool IsFreeByTimeFail() const { return _isFreeByTimeFail; }

  // Set by the template (the views live under the popup's root).
  GameObject* _outOfBalls = nullptr;
  GameObject* _outOfMoves = nullptr;
  GameObject* _pay = nullptr;
  GameObject* _free = nullptr;
  GameObject* _tutorial = nullptr;
  UiButton* _buyButton = nullptr;
  UiButton* _closeButton = nullptr;
  UiButton* _rvButton = nullptr;
  UiText* _priceText = nullptr;
  UiText* _outOfMovesMovesText = nullptr;
  UiText* _outOfballsMovesText = nullptr;
  UiText* _goldText = nullptr;  // the player's gold, beside the price
  const char* _hideAnimationName = "Hide";
  const char* _showAnimationName = "Show";

 protected:
  void OnStart() override;

 private:
  const ContinueData& Terms() const;
  void HandleContinuePlay();
  void SendAnalytics(const char* trigger);

  IGoldSystem& _goldSystem;
  IGameEconomyService& _gameEconomyService;
  IPopupService& _popupService;
  GameStateController& _switches;
  Ref<GameManager> _game;
  FailType _failType = FailType::OutOfMoves;
  GameEconomy _gameEconomy;  // the terms, copied at Setup
  bool _isFreeByTimeFail = false;
};

}  // namespace bw
