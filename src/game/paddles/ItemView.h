#pragma once
// One paddle set's card in the paddle store: the set's name, its ball above its paddle on a lit
// stage, its speed and size pips, and one state at a time below them:
//   Used    the set in play ("In Use");
//   Use     the player may play it ("PaddleUse_N");
//   Buy     a gold set still locked: its price ("PaddleBuy_N") and a video to try it for one
//           level ("PaddleTry_N");
//   Trying  the set is on trial in the next level;
//   Locked  what unlocks it ("Unlock At Level 40", "Any Purchase", "Watch Videos 5").
// Each time the card is shown its try button waits 0.6 s before it takes a press, so a tap
// meant for the tab strip never starts a video.
//
// Widgets for the set with id N: the card "StorePaddleSet<N>", "PaddleUse_N", "PaddleBuy_N" with
// its price "PaddlePrice_N", "PaddleTry_N", "PaddleUsed_N", "PaddleTrying_N", "PaddleUnlock_N".

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Lifetime.h"
#include "engine/Tween.h"
#include "game/economy/PaddleSetData.h"
#include "game/level/PaddleConfiguration.h"

namespace bw {

class Engine;
class GameObject;
class UiButton;
class UiGroup;
class UiImage;
class UiText;

class ItemView final : public Component {
 public:
  enum class State { Used, Use, Buy, Trying, Locked };
  static constexpr float TryDelaySeconds = 0.6f;  // after the card is shown
  static constexpr int MaxPips = 5;

  // The card for set `id` under `parent` (a grid cell of CardSize reference units).
  static constexpr float CardWidth = 440.0f, CardHeight = 600.0f;
  static ItemView& Create(Engine& engine, GameObject& parent, int id);

  UiButton* UseButton = nullptr;
  UiButton* BuyButton = nullptr;
  UiButton* TryButton = nullptr;
  PaddleSetData _paddleSetData;  // a copy: the economy's record may be replaced while the card is up
  Ref<GameObject> _usedHolder, _useHolder, _buyHolder, _tryHolder, _tryingHolder, _lockedHolder;
  UiText* _buyPriceText = nullptr;
  UiText* _itemName = nullptr;
  UiText* _descriptionUnlockText = nullptr;
  UiImage* _paddleImage = nullptr;
  UiImage* _ballImage = nullptr;
  UiImage* _cardImage = nullptr;  // its art follows the state (a green rim in use, a blue one on trial)
  UiGroup* _stage = nullptr;      // dimmed while the set is locked
  std::vector<GameObject*> _speedStats, _sizeStats;  // MaxPips lit pips each
  PaddleConfiguration _configuration;

  // Shows the set's looks and its state: used, else usable, else by how it unlocks.
  void Setup(const PaddleConfiguration& configuration, const PaddleSetData& data, bool used, bool usable);
  void SetAsTrying();
  // A little bounce of the whole card (a set just bought or put on trial).
  void PlayAnimation();

  State ShownState() const { return _state; }
  int Id() const { return _paddleSetData.Id; }

 protected:
  void OnEnable() override;

 private:
  void ShowOnly(State state);

  State _state = State::Locked;
  Tween _bounce;
};

}  // namespace bw
