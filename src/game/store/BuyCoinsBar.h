#pragma once
// The gold counter at the top of the map, the level screen and the store ("GoldBar"): the
// wallet's gold on a pill with a coin and a plus. When the gold changes it counts from the old
// amount to the new one over Duration seconds, and a gain pulses the coin. A press opens the
// store on its gold tab (source "GoldBar"); the store's own bar selects the gold tab instead.
//
// A bar that listens to the wallet follows every change by itself; one that does not (the
// store's, which its popup drives after each purchase) shows the gold of the moment it started
// and changes only through OnCoinsChanged.
// Keys read: "Gold" (plain store, int) at the first frame.

#include <functional>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Subscription.h"
#include "engine/Tween.h"

namespace bw {

class Engine;
class GameObject;
class IGoldSystem;
class IKeyValueStore;
class IPopupService;
class UiButton;
class UiText;

class BuyCoinsBar final : public Component {
 public:
  static constexpr const char* WidgetName = "GoldBar";

  // Builds the bar under `parent` (a rect of about 340x110 reference units is made for it).
  static BuyCoinsBar& Create(Engine& engine, GameObject& parent, Container& services, bool listenToGoldChange);

  using Dependencies = Deps<IPopupService, IGoldSystem, IKeyValueStore>;
  BuyCoinsBar(IPopupService& popupService, IGoldSystem& goldSystem, IKeyValueStore& store);

  float _duration = 0.6f;  // seconds of a count
  bool _listenToGoldChange = true;
  Ref<GameObject> _iconTransform;  // the coin that pulses; may be empty
  UiText* _numCoinsText = nullptr;
  UiButton* _button = nullptr;
  // Replaces what a press does (the store's own bar); empty = open the store.
  std::function<void()> OnPressed;

  int NumCoins() const { return _numCoins; }
  void SetText(int numCoins);
  void OnBuyButtonPressed();
  void OnCoinsChanged(double previousAmount, double newAmount);
  void TryShowHideLevels(bool show);

 protected:
  void OnStart() override;

 private:
  IPopupService& _popupService;
  IGoldSystem& _goldSystem;
  IKeyValueStore& _store;
  int _numCoins = 0;
  Tween _count;
  Tween _pulse;
  SubscriptionBag _subscriptions;
};

}  // namespace bw
