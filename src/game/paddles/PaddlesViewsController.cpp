/*
 * Builds the paddle cards and keeps them in step with the player's saved state. Create pairs each
 * set's looks with its unlock terms, makes a card for each pair and wires the card's buttons to
 * Buy, Use and Try. These save to the key-value store before calling Refresh, which works out
 * every card again from the store, so a new handler that writes a paddle key must do the same. The
 * gold bar, message line and tabs are handed over after Create and are checked for null before
 * use.
 */
#include "game/paddles/PaddlesViewsController.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGridLayout.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ads/AdsManager.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/economy/PaddleSetsEconomy.h"
#include "game/level/PaddlesSetsManager.h"
#include "game/live/AnalyticsManager.h"
#include "game/paddles/ItemView.h"
#include "game/popups/IPopupService.h"
#include "game/popups/Popup.h"
#include "game/sound/SoundManager.h"
#include "game/store/BuyCoinsBar.h"
#include "game/store/StoreMessage.h"
#include "game/store/TabsController.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"
#include "platform/KeyValueBatch.h"

namespace bw {

namespace {

void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}

}  // namespace

PaddlesViewsController::PaddlesViewsController(IGameEconomyService& gameEconomyService, IGoldSystem& goldSystem,
                                               IPopupService& popupService, IKeyValueStore& store, Resources& resources)
    : _paddlesConfigurations(PaddlesConfigurations::Load(resources)),
      _gameEconomyService(gameEconomyService),
      _goldSystem(goldSystem),
      _popupService(popupService),
      _store(store) {}

// The component is added first because Pairs needs its economy service and configurations. Cards
// join _paddlesViews in the order of Pairs.
PaddlesViewsController& PaddlesViewsController::Create(Engine& engine, GameObject& content, Container& services) {
  auto& view = content.AddInjectedComponent<PaddlesViewsController>(services);

  UiRect& heading = UiKit::AddRect(engine, "StorePaddlesHeading", content).SetSize({920, 84});
  UiText& words = UiKit::AddText(heading.Object(), "Paddle Sets", 46, UiKit::TextDark, TextAlign::Left);
  words.VAlign = TextVAlign::Bottom;
  UiRect& grid = UiKit::AddRect(engine, "StorePaddleSets", content).SetSize({920, 10});
  auto& layout = grid.Object().AddComponent<UiGridLayout>();
  layout.CellSize = {ItemView::CardWidth, ItemView::CardHeight};
  layout.Spacing = {40, 30};
  layout.Columns = 2;
  layout.FitContentHeight = true;

  for (const Pair& pair : view.Pairs()) {
    ItemView& card = ItemView::Create(engine, grid.Object(), pair.Terms.Id);
    // Both flags are placeholders until the Refresh below works out whether the set is in use and
    // may be used.
    card.Setup(*pair.Looks, pair.Terms, false, false);
    const int id = pair.Terms.Id;
    // The id is captured by value because pair ends with the loop, while view and card name
    // components that stay after it.
    view._subscriptions += card.BuyButton->OnClick.Subscribe([&view, id](const UiClick&) { view.Buy(id); });
    view._subscriptions += card.UseButton->OnClick.Subscribe([&view, id](const UiClick&) { view.Use(id); });
    view._subscriptions += card.TryButton->OnClick.Subscribe([&view, &card](const UiClick&) { view.Try(card); });
    view._paddlesViews.push_back(&card);
  }
  view.Refresh();
  return view;
}

// Joins the two lists by id, walking the looks to fix the order. With looks 0, 1, 2 and terms 0,
// 2, 3 it returns sets 0 and 2 and logs 1 and 3. Looks points into _paddlesConfigurations, so that
// list must not change while a pair is in use; Terms is a copy. Without an economy the result is
// empty.
std::vector<PaddlesViewsController::Pair> PaddlesViewsController::Pairs() const {
  std::vector<Pair> pairs;
  const PaddleSetsEconomy* economy = _gameEconomyService.GetEconomy<PaddleSetsEconomy>();
  if (!economy) return pairs;
  for (const PaddleConfiguration& looks : _paddlesConfigurations.Paddles()) {
    if (const PaddleSetData* terms = economy->GetPaddleSet(looks.Id))
      pairs.push_back({&looks, *terms});
    else
      Log::Warning("Paddle store: set {} has no unlock terms; not shown", looks.Id);
  }
  // This pass adds nothing to the result; it finds the terms that the first loop never asked for.
  for (const PaddleSetData& terms : economy->PaddlesSets)
    if (!_paddlesConfigurations.Has(terms.Id))
      Log::Warning("Paddle store: set {} has unlock terms but no looks; not shown", terms.Id);
  return pairs;
}

// Only the stored value 1 counts as owned, and it is tested before the unlock type. A Level set
// with Value 10 opens at level 10, not at 9.
bool PaddlesViewsController::IsCanUse(const PaddleSetData& data, int level, IKeyValueStore& store) {
  // A set owned is played whatever unlocks it otherwise: a special offer may give any set.
  if (store.GetInt(PaddlesSetsManager::OwnedKey(data.Id), 0) == 1) return true;
  switch (data.UnlockType) {
    case PaddleSetUnlockType::Free:
      return true;
    case PaddleSetUnlockType::Level:
      return level >= data.Value;
    case PaddleSetUnlockType::Gold:
      return false;  // not owned (above)
    // One flag opens every Purchase set together; data.Value plays no part.
    case PaddleSetUnlockType::Purchase:
      return store.GetInt("NoAds", 0) != 0;
    case PaddleSetUnlockType::RewardedVideo:
      return false;  // nothing counts the videos: such a set is shown, never unlocked by them
  }
  // Reached only if UnlockType holds a number outside the listed kinds; such a set stays locked.
  return false;
}

// Until Create has added the cards there is nothing to refresh.
void PaddlesViewsController::OnEnable() {
  if (!_paddlesViews.empty()) Refresh();
}

void PaddlesViewsController::Refresh() {
  const int chosen = _store.GetInt(PaddlesSetsManager::PaddleSetKey, 0);
  const int trying = _store.GetInt(PaddlesSetsManager::TryingPaddleSetKey, 0);
  const int level = _store.GetInt("LastLevel", 0);
  const PaddleSetsEconomy* economy = _gameEconomyService.GetEconomy<PaddleSetsEconomy>();
  for (ItemView* card : _paddlesViews) {
    const int id = card->Id();
    const PaddleSetData* current = economy ? economy->GetPaddleSet(id) : nullptr;
    // When the economy is absent or no longer lists the set, the card keeps the terms it already
    // has.
    const PaddleSetData terms = current ? *current : card->_paddleSetData;
    // While a set waits for its trial, the chosen one is not what the next level plays.
    card->Setup(_paddlesConfigurations.GetPaddleConfiguration(id), terms, chosen == id && trying < 2,
                IsCanUse(terms, level, _store));
    // The key is shifted by one so that 0 can mean no trial although 0 is also a set id: a stored
    // 4 marks card 3.
    if (trying == id + 1) card->SetAsTrying();
  }
}

// The checks come before any write, so a refusal for an unknown set, a set of another unlock type
// or too little gold leaves the store untouched.
bool PaddlesViewsController::Buy(int paddleId) {
  Log::Debug("buy Paddle {}", paddleId);
  const PaddleSetsEconomy* economy = _gameEconomyService.GetEconomy<PaddleSetsEconomy>();
  const PaddleSetData* found = economy ? economy->GetPaddleSet(paddleId) : nullptr;
  if (!found || found->UnlockType != PaddleSetUnlockType::Gold) {
    Log::Warning("Paddle set {} is not sold for gold; nothing bought", paddleId);
    return false;
  }
  // The copy makes the price that is compared, charged and reported one and the same value.
  const PaddleSetData data = *found;
  const int previous = _goldSystem.Gold().Value();
  if (previous < data.Value) {
    Log::Debug("Not Enough gold");
    ShowMessage("", NotEnoughGold);
    if (_tabsController) _tabsController->OnClickTab(0);
    return false;
  }
  {
    // The gold and the set are kept together: a game killed in between keeps both or neither.
    KeyValueBatch batch(_store);
    // With 500 gold and a price of 300, the batch holds 200 gold and the owned flag. The enclosing
    // block ends the batch before UseSet runs, so putting the set in use is a separate save.
    _goldSystem.SetGold(previous - data.Value);
    _store.SetInt(PaddlesSetsManager::OwnedKey(paddleId), 1);
    if (!batch.Commit()) {
      _goldSystem.Init();  // show what is stored
      Log::Error("Paddle set {} could not be saved with its gold; nothing was bought", paddleId);
      Refresh();
      return false;
    }
  }
  if (_messageAnimation) _messageAnimation->Hide();  // an earlier "Not Enough Gold!" no longer holds
  if (_buyCoinsBar) _buyCoinsBar->OnCoinsChanged(previous, _goldSystem.Gold().Value());
  if (AnalyticsManager* analytics = AnalyticsManager::Instance())
    analytics->SendPaddleSetPurchased(paddleId, data.Value);
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayBuySound();
  UseSet(paddleId);
  // Played after UseSet has refreshed the cards. Card may return null, since Buy goes by the
  // economy alone and that may list a set without looks.
  if (ItemView* card = Card(paddleId)) card->PlayAnimation();
  return true;
}

void PaddlesViewsController::Use(int paddleId) {
  Click(GetEngine());
  UseSet(paddleId);
}

// Both keys are written before Refresh, which reads them back. The id is taken as given, without
// asking IsCanUse.
void PaddlesViewsController::UseSet(int paddleId) {
  Log::Debug("use Paddle {}", paddleId);
  _store.SetInt(PaddlesSetsManager::PaddleSetKey, paddleId);
  _store.SetInt(PaddlesSetsManager::TryingPaddleSetKey, 0);
  Refresh();
}

void PaddlesViewsController::Try(ItemView& card) {
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->IsAdReady()) {
    Click(GetEngine());
    _popupService.OpenPopup<Popup>(PopupType::NoVideo);
    return;
  }
  const int id = card.Id();
  // The video ends later, when the tab and its cards may be gone, so the callback holds Refs and
  // checks each one before use.
  Ref<PaddlesViewsController> self(this);
  Ref<ItemView> shown(&card);
  IKeyValueStore* store = &_store;  // the player's store outlives the popup
  ads->ShowRewardedVideo(
      [self, shown, store, id](bool watched) {
        if (!watched) return;  // the card stays as it was
        // Watched is watched: the trial is kept even when the store was closed meanwhile.
        store->SetInt(PaddlesSetsManager::TryingPaddleSetKey, id + 1);
        // Marks the card even if the controller is gone; when it is still there, Refresh derives
        // the same mark from the key.
        if (ItemView* c = shown.Get()) c->SetAsTrying();
        if (PaddlesViewsController* view = self.Get()) {
          view->Refresh();
          if (ItemView* c = view->Card(id)) c->PlayAnimation();
        }
      },
      PlacementsRewardedVideo::TEST_PADDLE_SETS);
}

ItemView* PaddlesViewsController::Card(int paddleId) const {
  for (ItemView* card : _paddlesViews)
    if (card->Id() == paddleId) return card;
  return nullptr;
}

void PaddlesViewsController::ShowMessage(const char* title, const char* description) {
  // The texts are set before the animation plays, so it never starts on the previous message.
  if (_messageTitle) _messageTitle->Text = title;
  if (_messageDescription) _messageDescription->Text = description;
  if (_messageAnimation) _messageAnimation->Play();
}

}  // namespace bw
