#pragma once
// The paddle store, the store's second tab: a card per paddle set (ItemView) with its state and
// buttons, refreshed each time the tab is shown.
//
// - Buy (a gold set): with gold enough, the price and the set are saved in one batch, the
//   store's gold bar counts down, "purchase_paddle_set" goes to analytics and the set is put
//   in use. With too little, the store's message line says " Not Enough Gold!" and the store
//   turns to its gold tab.
// - Use: the set is chosen for play; a trial waiting for the next level is called off.
// - Try (a gold set): after a rewarded video ("test_paddle_sets") the set is played in the
//   next level only; without a video ready, the no-video popup.
//
// Sets and their unlock terms are paired by Id: a set with looks but no terms, or terms but no
// looks, is left out of the store (logged), so a shorter or reordered remote list never sells
// one set's looks at another's price.
//
// Keys (plain store, int): "PaddleSet", "TryingPaddleSet" (0, or id + 1 of the set on trial),
// "Paddle<id>" (1 = a gold set owned); read: "LastLevel", "NoAds", "Gold" (through the wallet).

#include <vector>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Subscription.h"
#include "game/economy/PaddleSetData.h"
#include "game/level/PaddlesConfigurations.h"

namespace bw {

class BuyCoinsBar;
class Engine;
class GameObject;
class IGameEconomyService;
class IGoldSystem;
class IKeyValueStore;
class IPopupService;
class ItemView;
class Resources;
class StoreMessage;
class TabsController;
class UiText;

class PaddlesViewsController final : public Component {
 public:
  static constexpr const char* NotEnoughGold = " Not Enough Gold!";

  // The tab's content under `content`: a heading and the cards in two columns. The store hands
  // it its gold bar, its message line and its tabs afterwards.
  static PaddlesViewsController& Create(Engine& engine, GameObject& content, Container& services);

  using Dependencies = Deps<IGameEconomyService, IGoldSystem, IPopupService, IKeyValueStore, Resources>;
  PaddlesViewsController(IGameEconomyService& gameEconomyService, IGoldSystem& goldSystem, IPopupService& popupService,
                         IKeyValueStore& store, Resources& resources);

  std::vector<ItemView*> _paddlesViews;  // in the order of the looks (data/paddles.json)
  PaddlesConfigurations _paddlesConfigurations;
  BuyCoinsBar* _buyCoinsBar = nullptr;  // may be null (then nothing counts)
  UiText* _messageTitle = nullptr;
  UiText* _messageDescription = nullptr;
  StoreMessage* _messageAnimation = nullptr;
  TabsController* _tabsController = nullptr;

  // May the player play this set, at `level` ("LastLevel")? An owned set ("Paddle<id>" 1, bought
  // or given by an offer) always; otherwise by how it unlocks.
  static bool IsCanUse(const PaddleSetData& data, int level, IKeyValueStore& store);

  // Every card again from what is saved now.
  void Refresh();
  // True when the set was bought (and is now in use).
  bool Buy(int paddleId);
  void Use(int paddleId);
  void Try(ItemView& card);

  ItemView* Card(int paddleId) const;  // null when the store shows no such set

 protected:
  void OnEnable() override;  // the tab is shown

 private:
  struct Pair {
    const PaddleConfiguration* Looks;
    PaddleSetData Terms;
  };
  std::vector<Pair> Pairs() const;  // the sets the store shows, in the order of the looks
  void UseSet(int paddleId);        // Use without its click (a purchase has its own sound)
  void ShowMessage(const char* title, const char* description);

  IGameEconomyService& _gameEconomyService;
  IGoldSystem& _goldSystem;
  IPopupService& _popupService;
  IKeyValueStore& _store;
  SubscriptionBag _subscriptions;
};

}  // namespace bw
