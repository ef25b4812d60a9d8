/*
 * Each click moves one booster between the inventory and the set switched on for the next level,
 * so the two calls to the booster system belong together. Create builds the views, OnStart fills
 * and subscribes them, and OnClickBooster picks one of three paths: give back, take, or buy. The
 * buying path ends in OnPurchaseClosed, which takes a booster from the new pack.
 * _purchaseRequested spans that path from the click until the popup has closed.
 */
#include "game/boosters/BuyBoostersBar.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Lifetime.h"
#include "engine/ui/UiRect.h"
#include "game/boosters/BoosterView.h"
#include "game/boosters/BoostersPurchasePopup.h"
#include "game/boosters/IBoosterSystem.h"
#include "game/popups/IPopupService.h"
#include "game/ui/UiKit.h"

namespace bw {

BuyBoostersBar::BuyBoostersBar(IBoosterSystem& boosterSystem, IPopupService& popupService)
    : _boosterSystem(boosterSystem), _popupService(popupService) {}

BuyBoostersBar& BuyBoostersBar::Create(Engine& engine, Container& services, GameObject& parent, float left, float top,
                                       float width, float viewSize) {
  UiRect& row = UiKit::AddRect(engine, "BuyBoostersBar", parent).PlaceFromTopLeft(left, top, {width, viewSize});
  auto& bar = row.Object().AddInjectedComponent<BuyBoostersBar>(services);
  // Views are centred in equal shares of the width, measured from the row's middle. With width 900
  // and three kinds the step is 300 and x runs -300, 0, 300.
  const float step = width / static_cast<float>(std::size(Kinds));
  float x = -width * 0.5f + step * 0.5f;
  for (BoosterType kind : Kinds) {
    bar._boosterViews.push_back(&BoosterView::Create(engine, row.Object(), kind, {0.5f, 0.5f}, {x, 0}, viewSize));
    x += step;
  }
  return bar;
}

BoosterView* BuyBoostersBar::ViewOf(BoosterType type) const {
  for (BoosterView* view : _boosterViews)
    if (view->BoosterType == type) return view;
  return nullptr;
}

void BuyBoostersBar::OnStart() {
  for (BoosterView* view : _boosterViews) {
    // A kind may already be switched on when the bar appears, so the view takes its state from the
    // booster system instead of starting unselected.
    const bool active = _boosterSystem.IsBoosterActive(view->BoosterType);
    view->Setup(_boosterSystem.GetBoosterAmount(view->BoosterType), active);
    _subscriptions += view->OnClick.Subscribe([this](BoosterView* clicked) { OnClickBooster(*clicked); });
  }
}

void BuyBoostersBar::RefreshViews() {
  for (BoosterView* view : _boosterViews)
    view->Setup(_boosterSystem.GetBoosterAmount(view->BoosterType), _boosterSystem.IsBoosterActive(view->BoosterType));
}

void BuyBoostersBar::OnClickBooster(BoosterView& view) {
  const BoosterType kind = view.BoosterType;
  // Tested before the count, so a chosen booster can be given back even when none are left: a
  // count of 0 goes back to 1.
  if (view.IsSelected) {
    _boosterSystem.AddReduceBooster(kind, 1);
    _boosterSystem.ActiveBooster(kind, false);
    RefreshViews();
    view.Choose(false);
    return;
  }
  // AddReduceBooster clamps at 0, so without this test an empty inventory would still switch the
  // kind on, for nothing.
  if (_boosterSystem.GetBoosterAmount(kind) > 0) {
    _boosterSystem.AddReduceBooster(kind, -1);
    _boosterSystem.ActiveBooster(kind, true);
    view.Choose(true);
    return;
  }
  // Set at the click, not when the popup appears, so a second tap in between cannot request
  // another one.
  if (_purchaseRequested) return;
  _purchaseRequested = true;
  Ref<BuyBoostersBar> self(this);
  Ref<BoosterView> clicked(&view);
  _popupService.OpenPopup<BoostersPurchasePopup>(PopupType::BoostersPurchase,
                                                 [self, clicked, kind](BoostersPurchasePopup& popup) {
                                                   // The bar may be gone by the time the popup is
                                                   // built, hence the Ref and this check.
                                                   BuyBoostersBar* bar = self.Get();
                                                   if (!bar) return;
                                                   bar->IsOpeningOtherPopup.SetValue(true);
                                                   popup.Setup(kind);
                                                   Ref<BoostersPurchasePopup> opened(&popup);
                                                   // The bar, the view and the popup are each looked up
                                                   // again at closing; if one has been destroyed,
                                                   // nothing is chosen.
                                                   popup.onClose.push_back([self, clicked, opened] {
                                                     BuyBoostersBar* bar = self.Get();
                                                     BoosterView* view = clicked.Get();
                                                     const BoostersPurchasePopup* closed = opened.Get();
                                                     if (bar && view && closed) bar->OnPurchaseClosed(*view, *closed);
                                                   });
                                                 });
}

void BuyBoostersBar::OnPurchaseClosed(BoosterView& view, const BoostersPurchasePopup& popup) {
  _purchaseRequested = false;
  IsOpeningOtherPopup.SetValue(false);
  RefreshViews();
  const BoosterType kind = view.BoosterType;
  // Closing without buying leaves the kind unchosen. After a purchase one booster is taken at
  // once: from a count of 0, a pack of 3 leaves 2 in the inventory and one switched on.
  if (popup.IsPurchased && _boosterSystem.GetBoosterAmount(kind) > 0) {
    _boosterSystem.AddReduceBooster(kind, -1);
    _boosterSystem.ActiveBooster(kind, true);
    RefreshViews();
    view.Choose(true);
  }
}

}  // namespace bw
