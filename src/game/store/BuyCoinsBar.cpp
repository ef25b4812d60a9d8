/*
 * Shows the player's gold as a number that counts towards each new amount, and opens the store
 * when pressed. Create builds the widgets and wires them into the component; OnStart then takes
 * the first amount from the store and subscribes to the button and, if asked, to the wallet.
 * SetText records each number it displays in _numCoins, which is where a listening bar's next
 * count begins. The tweens and popup callbacks hold weak references, because they may still fire
 * once the bar is gone.
 */
#include "game/store/BuyCoinsBar.h"

#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/economy/IGoldSystem.h"
#include "game/map/MapManager.h"
#include "game/popups/IPopupService.h"
#include "game/sound/SoundManager.h"
#include "game/store/InAppPurchasePopup.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {
constexpr float PulseScale = 1.2f;
}

BuyCoinsBar::BuyCoinsBar(IPopupService& popupService, IGoldSystem& goldSystem, IKeyValueStore& store)
    : _popupService(popupService), _goldSystem(goldSystem), _store(store) {}

BuyCoinsBar& BuyCoinsBar::Create(Engine& engine, GameObject& parent, Container& services, bool listenToGoldChange) {
  UiRect& rect = UiKit::AddRect(engine, WidgetName, parent).SetSize({340, 110});
  UiKit::AddImage(rect.Object(), "art/ui/pill.svg", true);
  auto& button = rect.Object().AddComponent<UiButton>();
  button.PressedScale = 0.95f;
  // The first text below the button is the amount: scripts read the bar's text as the gold.
  UiRect& amount = UiKit::AddRect(engine, "GoldBarAmount", rect.Object()).Stretch();
  // Narrowed by 200 to leave room for the coin (108 wide) and the plus (84 wide) at the ends.
  amount.SizeDelta = {-200, 0};
  amount.SetPosition({10, 2});
  UiText& text = UiKit::AddOutlinedText(amount.Object(), "0", 52);
  UiRect& coin = UiKit::AddRect(engine, "GoldBarCoin", rect.Object()).SetAnchor({0, 0.5f});
  coin.SetSize({108, 108}).SetPosition({30, 2});
  UiKit::AddImage(coin.Object(), "art/ui/icon_coin.svg", false).PreserveAspect = true;
  UiRect& plus = UiKit::AddRect(engine, "GoldBarPlus", rect.Object()).SetAnchor({1, 0.5f});
  plus.SetSize({84, 84}).SetPosition({-34, 0});
  UiKit::AddImage(plus.Object(), "art/ui/icon_plus.svg", false).PreserveAspect = true;

  auto& bar = rect.Object().AddInjectedComponent<BuyCoinsBar>(services);
  // Set before OnStart, which reads it once to decide whether to subscribe to the wallet.
  bar._listenToGoldChange = listenToGoldChange;
  bar._iconTransform = &coin.Object();
  bar._numCoinsText = &text;
  bar._button = &button;
  return bar;
}

void BuyCoinsBar::OnStart() {
  // Comes before the wallet subscription, so the first change counts up from the stored gold and
  // not from 0.
  SetText(_store.GetInt("Gold", 0));
  if (_button) _subscriptions += _button->OnClick.Subscribe([this](const UiClick&) { OnBuyButtonPressed(); });
  if (_listenToGoldChange)
    _subscriptions += _goldSystem.Gold().Subscribe([this](const int& gold) { OnCoinsChanged(_numCoins, gold); });
}

void BuyCoinsBar::SetText(int numCoins) {
  _numCoins = numCoins;
  if (_numCoinsText) _numCoinsText->Text = FormatN0(numCoins);
}

void BuyCoinsBar::OnCoinsChanged(double previousAmount, double newAmount) {
  if (previousAmount == newAmount) {
    SetText(static_cast<int>(newAmount));
    return;
  }
  // A running count is stopped first, or two tweens would write the text in turn. _numCoins
  // follows the displayed number, so a listening bar that is at 150 on its way from 100 to 200
  // when the gold becomes 300 goes on from 150.
  _count.Kill();
  Ref<BuyCoinsBar> self(this);
  _count = Tweens::Number<float>(GetEngine().Tweens(), static_cast<float>(previousAmount),
                                 static_cast<float>(newAmount), _duration,
                                 [self](float value) {
                                   // Cut to whole coins: on a rising count the new amount appears
                                   // only once it is reached.
                                   if (BuyCoinsBar* bar = self.Get()) bar->SetText(static_cast<int>(std::trunc(value)));
                                 })
               .SetLink(Object());
  GameObject* icon = _iconTransform.Get();
  // Spending moves the number without pulsing the coin.
  if (!icon || newAmount <= previousAmount) return;
  // Up to 1.2 and back within the count, on a half sine.
  _pulse.Kill();
  // A pulse stopped halfway leaves the coin enlarged, so its scale is reset before the next one.
  icon->SetLocalScale(1.0f);
  Ref<GameObject> iconRef(icon);
  _pulse = Tweens::To<float>(
               GetEngine().Tweens(), [] { return 0.0f; },
               [iconRef](float t) {
                 // With t from 0 to 1 the scale is 1.0 at the start, 1 + 0.2 * sin(pi / 2) = 1.2
                 // at t = 0.5 and 1.0 again at the end. Linear easing puts that peak in the
                 // middle, 0.3 s into the default 0.6 s.
                 if (GameObject* o = iconRef.Get())
                   o->SetLocalScale(1.0f + (PulseScale - 1.0f) * std::sin(std::numbers::pi_v<float> * t));
               },
               1.0f, _duration)
               .SetEase(Ease::Linear)
               .SetLink(*icon);
}

void BuyCoinsBar::TryShowHideLevels(bool show) {
  // Only on the map: its level list slides away while the store is up.
  if (auto* map = GetEngine().CurrentScene().Services().TryResolve<MapManager>()) map->ShowLevels(show);
}

// A handler in OnPressed replaces the whole action, including the click sound and the sliding of
// the levels.
void BuyCoinsBar::OnBuyButtonPressed() {
  if (OnPressed) {
    OnPressed();
    return;
  }
  TryShowHideLevels(false);
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
  Ref<BuyCoinsBar> self(this);
  _popupService.OpenPopup<InAppPurchasePopup>(PopupType::InAppPurchase, [self](InAppPurchasePopup& store) {
    store.Setup("GoldBar", StoreType::Gold);
    // The levels hidden above come back when the store closes, provided the bar still exists.
    store.onClose.push_back([self] {
      if (BuyCoinsBar* bar = self.Get()) bar->TryShowHideLevels(true);
    });
  });
}

}  // namespace bw
