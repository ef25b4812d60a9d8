/*
 * Builds a booster's button with two badges, the amount owned and the price, and shows one of them
 * at a time. Setup copies both numbers from the booster system; nothing here listens for changes,
 * so it has to be called again after an amount changes. A click is only passed on through
 * OnClickBooster with this view, and spending or buying is left to the subscriber.
 */
#include "game/boosters/BoosterInGameView.h"

#include <cctype>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/level/EnumNames.h"

namespace bw {

namespace {

// The text getters return references, so their fallback must outlive the call.
const std::string kEmpty;

// The file name is the enum name in lower case, so "Bomb" gives art/boosters/bomb.svg. The cast
// matters because tolower is undefined for negative char values.
std::string ArtOf(BoosterType type) {
  std::string name(EnumName(type));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "art/boosters/" + name + ".svg";
}

// A small badge in the button's lower corner with a bold outlined number.
UiText& AddBadge(Engine& engine, GameObject& button, const std::string& name, const std::string& art, Vec2 anchor,
                 float size) {
  GameObject& holder = engine.CreateObject(name, &button);
  // For a button of size 100 the amount badge gets size 50, so its holder is 65 by 31 and its font
  // 20.
  holder.AddComponent<UiRect>().SetAnchor(anchor).SetSize({size * 1.3f, size * 0.62f});
  auto& image = holder.AddComponent<UiImage>();
  image.Image = art;
  // Leaves taps on the badge to the button's own image.
  image.RaycastTarget = false;
  GameObject& label = engine.CreateObject(name + "Text", &holder);
  label.AddComponent<UiRect>().Stretch();
  auto& text = label.AddComponent<UiText>();
  text.FontSize = size * 0.4f;
  text.Color = Color{1.0f, 1.0f, 1.0f, 1.0f};
  text.OutlineWidth = 4.0f;
  text.OutlineColor = Color{0.16f, 0.1f, 0.3f, 1.0f};
  return text;
}

}  // namespace

BoosterInGameView::BoosterInGameView(IBoosterSystem& boosterSystem, BoosterType boosterType)
    : Type(boosterType), _boosterSystem(boosterSystem) {}

BoosterInGameView& BoosterInGameView::Create(Engine& engine, Container& services, GameObject& parent,
                                             BoosterType boosterType, Vec2 position, float size) {
  GameObject& object = engine.CreateObject("Booster" + std::string(EnumName(boosterType)), &parent);
  object.AddComponent<UiRect>().SetPosition(position).SetSize({size, size});
  auto& image = object.AddComponent<UiImage>();
  image.Image = ArtOf(boosterType);
  image.RaycastTarget = true;
  auto& button = object.AddComponent<UiButton>();
  auto& view = object.AddInjectedComponent<BoosterInGameView>(services, boosterType);
  view._button = &button;
  view._amountBoosterText =
      &AddBadge(engine, object, "AmountHolder", "art/boosters/badge_count.svg", {0.8f, 0.1f}, size * 0.5f);
  // AddBadge returns only the text; its parent is the holder, and switching that hides the art and
  // the number together.
  view._amountBoosterHolder = view._amountBoosterText->Object().Parent();
  view._priceBoosterText =
      &AddBadge(engine, object, "PriceHolder", "art/boosters/badge_price.svg", {0.5f, -0.05f}, size * 0.6f);
  view._priceBoosterHolder = view._priceBoosterText->Object().Parent();
  // The handler captures the view by reference, so the subscription is kept in the view and
  // dropped in OnDestroyed.
  view._clickSubscription = button.OnClick.Subscribe([&view](const UiClick&) {
    if (!view._isLocked) view.OnClickBooster.OnNext(&view);
  });
  // Fills the badges before the caller gets the view, without waiting for OnStart.
  view.Setup();
  return view;
}

void BoosterInGameView::OnStart() { Setup(); }

void BoosterInGameView::OnDestroyed() { _clickSubscription = {}; }

void BoosterInGameView::Setup() {
  const int amount = _boosterSystem.GetBoosterAmount(Type);
  if (_amountBoosterText) _amountBoosterText->Text = std::to_string(amount);
  if (_priceBoosterText) _priceBoosterText->Text = std::to_string(_boosterSystem.GetPriceBooster(Type));
  // The two conditions are opposites: an amount of 3 shows the amount, 0 shows the price. The
  // hidden badge's text is still updated.
  if (GameObject* holder = _amountBoosterHolder.Get()) holder->SetActive(amount > 0);
  if (GameObject* holder = _priceBoosterHolder.Get()) holder->SetActive(amount <= 0);
}

// Locks do not nest: a single false unlocks, however many times true was passed. The click handler
// checks the flag as well as the button being disabled.
void BoosterInGameView::LockInput(bool state) {
  _isLocked = state;
  if (_button) _button->Interactable = !state;
}

const std::string& BoosterInGameView::AmountText() const {
  return _amountBoosterText ? _amountBoosterText->Text : kEmpty;
}

const std::string& BoosterInGameView::PriceText() const { return _priceBoosterText ? _priceBoosterText->Text : kEmpty; }

// Looks at the holder's own flag, so a hidden parent does not change the answer.
bool BoosterInGameView::ShowsAmount() const {
  const GameObject* holder = _amountBoosterHolder.Get();
  return holder && holder->ActiveSelf();
}

}  // namespace bw
