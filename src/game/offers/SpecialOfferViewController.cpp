/*
 * Ties the map's offer button to the run's offer and to the popup that sells it. Create builds the
 * widgets and calls Init, which either reads a decision that is already taken or hides the button
 * and waits for the announcement. Setup then puts the downloaded icon in place, and
 * ShowSpecialOffer opens the popup and hooks its close. Two flags carry state between these steps:
 * _openOnStart takes Init's decision to OnStart, and _popupOpen makes a purchase reported under an
 * open popup wait for the close.
 */
#include "game/offers/SpecialOfferViewController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Timer.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/economy/SpecialOfferEconomy.h"
#include "game/level/GameStateController.h"
#include "game/offers/SpecialOfferPopup.h"
#include "game/offers/SpecialOfferService.h"
#include "game/popups/IPopupService.h"
#include "game/sound/SoundManager.h"
#include "game/store/BuyCoinsBar.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {
constexpr float ButtonSize = 172.0f;
// The button reaches 86 units below its centre, while the 56-unit-high caption starts at 110 - 28
// = 82, so the two overlap by 4 units.
constexpr float CaptionBelow = 110.0f;  // from the button's centre to its caption's
// Must outlast the bounce in PlayAnimation, 0.15 + 0.3 = 0.45 s, or a bought offer's button would
// vanish in the middle of it.
constexpr float LandSeconds = 0.5f;     // the button bounces as the offer lands in it
}  // namespace

SpecialOfferViewController::SpecialOfferViewController(IPopupService& popupService, SpecialOfferService& offers,
                                                       SpecialOfferEconomy& economy, IKeyValueStore& store,
                                                       GameStateController& switches)
    : _popupService(popupService),
      _specialOfferService(offers),
      _specialOfferEconomy(economy),
      _store(store),
      _switches(switches) {}

SpecialOfferViewController& SpecialOfferViewController::Create(Engine& engine, Container& services, GameObject& parent,
                                                               Vec2 centre, BuyCoinsBar* buyCoinsBar) {
  // Centred where the tasks button is in the other corner, its caption as far below it.
  // The controller stays on a holder that is always active (its timers run on it); what it
  // shows and hides is the holder's child.
  UiRect& holder = UiKit::AddRect(engine, "MapOffer", parent).SetAnchor({1, 1}).SetSize({ButtonSize, ButtonSize});
  // The anchor is the parent's top-right corner with x growing right and y growing up, so both
  // parts change sign: a centre of {120, 150} becomes {-120, -150}.
  holder.SetPosition({-centre.x, -centre.y});
  UiRect& root = UiKit::AddRect(engine, "MapOfferButton", holder.Object()).Stretch();
  UiRect& glow = UiKit::AddRect(engine, "MapOfferGlow", root.Object()).SetSize({ButtonSize * 1.5f, ButtonSize * 1.5f});
  UiKit::AddImage(glow.Object(), "art/ui/glow.svg", false).Alpha = 0.9f;
  UiRect& button = UiKit::AddRect(engine, "MapOfferIcon", root.Object()).Stretch();
  UiImage& icon = UiKit::AddImage(button.Object(), "", true);
  icon.PreserveAspect = true;
  auto& press = button.Object().AddComponent<UiButton>();
  press.PressedScale = 0.9f;
  UiRect& caption = UiKit::AddRect(engine, "MapOfferCaption", root.Object()).SetSize({230, 56});
  caption.SetPosition({0, -CaptionBelow});
  UiKit::AddOutlinedText(caption.Object(), "Offer", 42);

  // Init subscribes to _button and hides _root behind null checks, so the pointers are filled in
  // first; with the order reversed, it would skip both without a word.
  auto& view = holder.Object().AddInjectedComponent<SpecialOfferViewController>(services);
  view._root = &root.Object();
  view._button = &press;
  view._icon = &icon;
  view._buyCoinsBar = buyCoinsBar;
  view.Init();
  return view;
}

void SpecialOfferViewController::Init() {
  if (_button) _subscriptions += _button->OnClick.Subscribe([this](const UiClick&) { ShowSpecialOffer(); });
  // An offer bought anywhere (its popup, or delivered in the background) takes the button away.
  _subscriptions += _specialOfferService.OfferPurchased.Subscribe([this](const int&) {
    if (!_popupOpen && !_specialOfferService.BundleIsActive()) SetShown(false);
  });
  // The decision is announced once, so a map built after it has to read the flag. This branch
  // returns without subscribing.
  if (_specialOfferService.BundleIsReady) {
    if (!_specialOfferService.BundleIsActive()) {
      SetShown(false);
      return;
    }
    Setup();
    // Decided now: the map clears its return-from-start flag when it starts.
    _openOnStart = CanShowSpecialOffer();
    if (!_openOnStart) Log::Info("TryShowSpecialOffer failed");
    return;
  }
  SetShown(false);
  // A false announcement leaves the button hidden for the life of this map. After a true one,
  // Setup checks again when the delay ends, so an offer bought in the meantime does not appear.
  _subscriptions += _specialOfferService.BundleIsReadyObservable().Subscribe([this](const bool& ready) {
    if (!ready) return;
    Timer::Schedule(*this, ReadyDelay, [this] { Setup(); });  // shown, never opened by itself
  });
}

// The popup waits for OnStart because Init still runs inside Create, before the caller has the
// view and can assign PopupShown.
void SpecialOfferViewController::OnStart() {
  if (_openOnStart) TryShowSpecialOffer();
}

void SpecialOfferViewController::SetShown(bool shown) {
  if (_root) _root->SetActive(shown);
}

// Needs both pictures and an unbought offer, and otherwise hides the button. It can be called
// again: a root that is already active just stays, while one hidden by Init pops in.
void SpecialOfferViewController::Setup() {
  const std::optional<SpecialOfferData>& offer = _specialOfferService.CurrentSpecialOffer;
  if (!offer || offer->IconTexture2D.empty() || offer->OfferTexture2D.empty() ||
      !_specialOfferService.BundleIsActive()) {
    SetShown(false);
    return;
  }
  if (_icon) _icon->Image = offer->IconTexture2D;
  if (_root && !_root->ActiveSelf())
    UiKit::PopIn(*_root);
  else
    SetShown(true);
}

bool SpecialOfferViewController::CanShowSpecialOffer() {
  const std::optional<SpecialOfferData>& offer = _specialOfferService.CurrentSpecialOffer;
  if (!offer || offer->OfferTexture2D.empty() || !_specialOfferEconomy.ShowOfferFromStart) return false;
  // The return from the start screen is enough by itself. Otherwise the losses decide: with a
  // threshold of 3, a CountFailed of 2 gives false and 3 gives true. A missing count reads as 0,
  // so a threshold of 0 lets the popup open at every such check.
  return _switches.IsReturnFromStart ||
         _store.GetInt("CountFailed", 0) >= _specialOfferEconomy.ShowAfterXFailedReturnToMap;
}

void SpecialOfferViewController::TryShowSpecialOffer() {
  // _openOnStart stands in for the condition that Init saw, since the flag behind it may be
  // cleared by now. It is reset before opening, so a later call depends on a fresh check.
  if (CanShowSpecialOffer() || _openOnStart) {
    _openOnStart = false;
    ShowSpecialOffer();
  } else {
    Log::Info("TryShowSpecialOffer failed");
  }
}

void SpecialOfferViewController::ShowSpecialOffer() {
  if (SoundManager* sound = SoundManager::Of(GetEngine()); sound && _root && _root->ActiveInHierarchy())
    sound->PlayClick();
  // The button's centre on screen goes to the popup as the point its content shrinks into; without
  // a button it stays empty.
  std::optional<Vec2> point;
  if (const UiRect* rect = _button ? _button->Object().GetComponent<UiRect>() : nullptr)
    point = rect->ScreenRect().Center();
  if (PopupShown) PopupShown(true);
  // Set before the popup is requested, so a purchase reported from here on leaves the button for
  // the close to handle.
  _popupOpen = true;
  // The popup's callbacks may run after this view is gone; the Ref lets the close handler notice
  // that and do nothing.
  Ref<SpecialOfferViewController> self(this);
  BuyCoinsBar* bar = _buyCoinsBar.Get();
  _popupService.OpenPopup<SpecialOfferPopup>(PopupType::SpecialOffer, [self, point, bar](SpecialOfferPopup& popup) {
    popup.Setup(point, bar);
    SpecialOfferPopup* view = &popup;
    popup.onClose.push_back([self, view] {
      if (!self) return;
      self->_popupOpen = false;
      self->SpecialOfferClose(*view);
      if (self->PopupShown) self->PopupShown(false);
    });
  });
}

// Either sign of a purchase is enough: the popup's own flag or the saved purchase count. The timer
// reads the count again, so the button stays if the offer still counts as unbought. With neither
// sign, no timer is set and the button just bounces.
void SpecialOfferViewController::SpecialOfferClose(SpecialOfferPopup& popup) {
  PlayAnimation();
  // Bought: the button goes once it has taken the offer in.
  if (popup.IsPurchased || !_specialOfferService.BundleIsActive())
    Timer::Schedule(*this, LandSeconds, [this] { SetShown(_specialOfferService.BundleIsActive()); });
}

void SpecialOfferViewController::PlayAnimation() {
  if (!_button) return;
  // The offer lands in the button: it swells and settles.
  GameObject& button = _button->Object();
  // A press scales the button to 0.9 and an earlier bounce may still be under way, so the swell
  // starts from a known size.
  button.SetLocalScale(1.0f);
  GetEngine()
      .Tweens()
      .Sequence()
      .Append(Tweens::Scale(button, 1.25f, 0.15f).SetEase(Ease::OutQuad))
      .Append(Tweens::Scale(button, 1.0f, 0.3f).SetEase(Ease::OutBack))
      .SetLink(button);
}

}  // namespace bw
