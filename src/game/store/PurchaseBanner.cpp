/*
 * Shows queued messages one at a time on a card that drops from the top edge, waits and slides
 * back out. Show appends to the queue and starts the card only when it is idle. From then on the
 * per-frame update starts the exit slide and calls ShowNext when the time is up, which either
 * fills the card again or hides it once the queue is empty. ShowNext resets the flag and timer
 * that the update runs on.
 */
#include "game/store/PurchaseBanner.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {
constexpr Vec2 CardSize{900, 210};
constexpr float ShownY = -290.0f;  // the card's top below the screen's top edge: under the top bars
// With the pivot on the card's top edge, 210 + 40 = 250 puts its bottom edge 40 units above the
// screen.
constexpr float HiddenY = CardSize.y + 40.0f;
constexpr float SlideSeconds = 0.3f;
}  // namespace

PurchaseBanner* PurchaseBanner::Instance() { return s_instance.Get(); }

PurchaseBanner& PurchaseBanner::Create(Engine& engine) {
  GameObject& canvas = engine.CreateObject("PurchaseBannerCanvas");
  canvas.DontDestroyOnLoad();
  canvas.AddComponent<UiCanvas>().SortingOrder = CanvasSortingOrder;
  return canvas.AddComponent<PurchaseBanner>();
}

void PurchaseBanner::OnCreated() {
  // A later banner does not replace the one Instance() already returns.
  if (!s_instance) s_instance = this;
  Build();
}

void PurchaseBanner::Build() {
  Engine& engine = GetEngine();
  UiRect& card = UiKit::AddRect(engine, "PurchaseBanner", Object()).SetAnchor({0.5f, 1}).SetPivot({0.5f, 1});
  card.SetSize(CardSize).SetPosition({0, HiddenY});
  _card = &card.Object();
  UiKit::AddImage(*_card, "art/store/banner.svg", false);
  UiRect& coin = UiKit::AddRect(engine, "PurchaseBannerCoin", *_card).PlaceFromTopLeft(36, 35, {140, 140});
  UiKit::AddImage(coin.Object(), "art/ui/coins_pile.svg", false).PreserveAspect = true;
  UiRect& title = UiKit::AddRect(engine, "PurchaseBannerTitle", *_card).PlaceFromTopLeft(200, 38, {660, 70});
  _title = &UiKit::AddOutlinedText(title.Object(), "", 50, UiKit::OutlineDark, TextAlign::Left);
  UiRect& text = UiKit::AddRect(engine, "PurchaseBannerText", *_card).PlaceFromTopLeft(200, 112, {660, 60});
  _text = &UiKit::AddText(text.Object(), "", 42, UiKit::GoldLight, TextAlign::Left);
  _card->SetActive(false);
}

void PurchaseBanner::Show(std::string title, std::string text) {
  _waiting.push_back({std::move(title), std::move(text)});
  if (!_showing) ShowNext();
}

void PurchaseBanner::ShowNext() {
  if (_waiting.empty()) {
    _showing = false;
    _card->SetActive(false);
    return;
  }
  // Moved out before pop_front, which destroys the queue's element.
  const Message m = std::move(_waiting.front());
  _waiting.pop_front();
  _title->Text = m.Title;
  _text->Text = m.Text;
  _showing = true;
  _shown = 0.0f;
  _card->SetActive(true);
  _card->SetLocalPosition({0, HiddenY});
  Tweens::LocalMove(*_card, {0, ShownY}, SlideSeconds).SetEase(Ease::OutBack).SetUnscaled();
  if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayGold();
}

void PurchaseBanner::OnUpdate(float) {
  if (!_showing) return;
  const float before = _shown;
  // Unscaled time, as for the slides, so a paused or slowed game does not hold the banner on
  // screen.
  _shown += GetEngine().Time().UnscaledDeltaTime;
  const float leaveAt = ShowSeconds - SlideSeconds;
  // True in the one frame where the timer crosses 2.6 - 0.3 = 2.3 s, so the exit slide starts once
  // per message.
  if (before < leaveAt && _shown >= leaveAt)
    Tweens::LocalMove(*_card, {0, HiddenY}, SlideSeconds).SetEase(Ease::InBack).SetUnscaled();
  if (_shown >= ShowSeconds) ShowNext();
}

}  // namespace bw
