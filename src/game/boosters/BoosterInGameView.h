#pragma once
// One in-level booster button: the booster's badge, the owned count (when above 0) or else
// its gold price, and a click stream for the in-level booster controller.

#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/level/GameEnums.h"

namespace bw {

class Engine;
class GameObject;
class UiButton;
class UiText;

class BoosterInGameView final : public Component {
 public:
  using Dependencies = Deps<IBoosterSystem>;
  // The inventory is not owned and must outlive the view.
  BoosterInGameView(IBoosterSystem& boosterSystem, BoosterType boosterType);

  // Builds the button "Booster<Kind>" under `parent` (a UI rect), `size` reference units
  // square, at `position` from the parent's anchor point; the view is on the button.
  static BoosterInGameView& Create(Engine& engine, Container& services, GameObject& parent, BoosterType boosterType,
                                   Vec2 position, float size);

  const BoosterType Type;
  Subject<BoosterInGameView*> OnClickBooster;  // an accepted press while not locked

  // Shows the owned count, or the price when none is owned.
  void Setup();
  // While locked the button takes no clicks.
  void LockInput(bool state);
  bool IsLocked() const { return _isLocked; }

  const std::string& AmountText() const;  // what the count shows ("" before Setup)
  const std::string& PriceText() const;
  bool ShowsAmount() const;  // the count holder is shown (else the price holder)

 protected:
  void OnStart() override;
  void OnDestroyed() override;

 private:
  IBoosterSystem& _boosterSystem;
  UiButton* _button = nullptr;  // on this object; set by Create
  Ref<GameObject> _amountBoosterHolder;
  UiText* _amountBoosterText = nullptr;  // under _amountBoosterHolder
  Ref<GameObject> _priceBoosterHolder;
  UiText* _priceBoosterText = nullptr;  // under _priceBoosterHolder
  Subscription _clickSubscription;
  bool _isLocked = false;
};

}  // namespace bw
