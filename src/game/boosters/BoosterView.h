#pragma once
// One booster button of the pre-level bar: the booster's picture on its slot, and one of three
// marks in the slot's corner - the owned count, a plus sign when none is owned (a click buys),
// or a check mark while the booster is chosen for the next level.

#include <string>

#include "engine/Component.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"
#include "game/level/GameEnums.h"

namespace bw {

class Engine;
class GameObject;
class UiButton;
class UiText;

class BoosterView final : public Component {
 public:
  explicit BoosterView(bw::BoosterType boosterType) : BoosterType(boosterType) {}

  // Builds the button "BoosterView<Kind>" under `parent` (a UI rect), `size` reference units
  // square, centred at `position` from the parent's anchor point.
  static BoosterView& Create(Engine& engine, GameObject& parent, bw::BoosterType boosterType, Vec2 anchor,
                             Vec2 position, float size);

  const bw::BoosterType BoosterType;
  Subject<BoosterView*> OnClick;  // every click of the button
  bool IsSelected = false;        // chosen (switched on) for the next level

  // Shows the count ("N0"), then Choose(isActive).
  void Setup(int amount, bool isActive);
  void Choose(bool isChosen);

  int Amount() const { return _amountBooster; }
  const std::string& AmountText() const;
  bool ShowsCount() const;   // the count badge is shown
  bool ShowsPlus() const;    // the buy sign is shown
  bool ShowsChosen() const;  // the chosen mark is shown
  UiButton* Button() const { return _button; }

 protected:
  void OnDestroyed() override { _clickSubscription = {}; }

 private:
  UiText* _amount = nullptr;
  Ref<GameObject> _plusHolder;
  Ref<GameObject> _amountHolder;
  Ref<GameObject> _chosen;
  UiButton* _button = nullptr;
  int _amountBooster = 0;
  Subscription _clickSubscription;
};

}  // namespace bw
