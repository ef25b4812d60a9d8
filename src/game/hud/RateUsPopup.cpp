/*
 * Builds the rating card as a popup template and handles its two answers. Register lays out the
 * stars, text and buttons, then adds the component and gives it the button pointers that OnStart
 * subscribes to. Both answers play a click and close the popup; Rate first passes the store,
 * resources and opener to StorePage.
 */
#include "game/hud/RateUsPopup.h"

#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/hud/StorePage.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UiKit.h"
#include "platform/IKeyValueStore.h"
#include "platform/IStorePageOpener.h"

namespace bw {

namespace {

// The popup holds no sound manager, so it is looked up through the engine at each click; without
// one the click is silent.
void Click(Engine& engine) {
  if (SoundManager* sound = SoundManager::Of(engine)) sound->PlayClick();
}

}  // namespace

RateUsPopup::RateUsPopup(IKeyValueStore& store, const Resources* resources, IStorePageOpener* opener)
    : _store(store), _resources(resources), _opener(opener) {}

void RateUsPopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "RateUs", {880, 760}, "Rate Us");
    // Five stars in a gentle arc over the question.
    for (int i = 0; i < 5; ++i) {
      const float x = 90.0f + 140.0f * static_cast<float>(i);
      // The offset is measured downwards, so the middle star sits highest: the tops are 166, 138,
      // 120, 138 and 166. The lefts run from 90 to 650, leaving 90 free at both edges of the
      // 880-wide card.
      const float lift = i == 2 ? 0.0f : (i == 1 || i == 3 ? 18.0f : 46.0f);
      UiRect& star = UiKit::AddRect(engine, "RateUsStar" + std::to_string(i + 1), *f.Panel)
                         .PlaceFromTopLeft(x, 120.0f + lift, {140, 140});
      UiKit::AddImage(star.Object(), "art/ui/star.svg", false).PreserveAspect = true;
    }
    UiRect& body = UiKit::AddRect(engine, "RateUsText", *f.Panel).PlaceFromTopLeft(70, 320, {740, 150});
    UiText& text =
        UiKit::AddText(body.Object(), "Enjoying the game?\nA quick rating helps us a lot!", 44, UiKit::TextDark);
    text.Bold = false;
    text.Wrap = true;
    UiButton& later = UiKit::AddButton(engine, "RateUsLater", *f.Panel, "grey", "Later", 70, 540, 350);
    UiButton& rate = UiKit::AddButton(engine, "RateUsRate", *f.Panel, "green", "Rate", 460, 540, 350);
    Container& s = b.Services;
    // The store is required, while resources and the opener may be missing and are then passed as
    // null.
    auto& popup = f.Root->AddComponent<RateUsPopup>(s.Resolve<IKeyValueStore>(), s.TryResolve<Resources>(),
                                                    s.TryResolve<IStorePageOpener>());
    popup._later = &later;
    popup._rate = &rate;
    f.OnBack([] {});  // the level is won and waits for an answer: Later or Rate
    return popup;
  });
}

void RateUsPopup::OnStart() {
  Popup::OnStart();
  _subscriptions += _later->OnClick.Subscribe([this](const UiClick&) { OnClickLater(); });
  _subscriptions += _rate->OnClick.Subscribe([this](const UiClick&) { OnClickRate(); });
}

void RateUsPopup::OnClickLater() {
  // A tap on either button while the popup is already closing is ignored, so one showing takes one
  // answer.
  if (IsClosing()) return;
  Click(GetEngine());
  Close();
}

void RateUsPopup::OnClickRate() {
  if (IsClosing()) return;
  Click(GetEngine());
  // Runs before Close, while the popup is still open.
  StorePage::RateAndOpen(_store, _resources, _opener);
  Close();
}

}  // namespace bw
