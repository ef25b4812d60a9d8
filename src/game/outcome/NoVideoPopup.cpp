/*
 * Builds a small notice with an OK button and a close button, and routes both of them and the back
 * key to Close. Register stores the builder and fills in the button pointers that OnStart later
 * subscribes to.
 */
#include "game/outcome/NoVideoPopup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/popups/PopupFrame.h"
#include "game/popups/PopupTemplates.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UiKit.h"

namespace bw {

void NoVideoPopup::Register(PopupTemplates& templates) {
  templates.Register(Path, [](const PopupBuild& b) -> Popup& {
    Engine& engine = b.GetEngine;
    PopupFrame f = PopupFrame::Create(b, "NoVideo", {860, 640}, "No Video", /*withClose=*/true);
    UiRect& icon = UiKit::AddRect(engine, "NoVideoIcon", *f.Panel).PlaceFromTopLeft(330, 120, {200, 200});
    UiKit::AddImage(icon.Object(), "art/ui/icon_video.svg", false).PreserveAspect = true;
    UiRect& body = UiKit::AddRect(engine, "NoVideoText", *f.Panel).PlaceFromTopLeft(70, 330, {720, 120});
    UiText& text = UiKit::AddText(body.Object(), "No video is ready right now.\nPlease try again in a little while.",
                                  40, UiKit::TextDark);
    text.Bold = false;
    text.Wrap = true;
    UiButton& ok = UiKit::AddButton(engine, "NoVideoOk", *f.Panel, "green", "OK", 250, 470, 360);
    // The button pointers are set right after the component is added, since OnStart uses _okButton
    // without a null check.
    auto& popup = f.Root->AddComponent<NoVideoPopup>();
    popup._okButton = &ok;
    popup._closeButton = f.CloseButton;
    // The back key closes the popup directly, so it plays no click sound, unlike the buttons.
    f.OnBack([&popup] { popup.Close(); });
    return popup;
  });
}

void NoVideoPopup::OnStart() {
  Popup::OnStart();
  // One handler serves both buttons; it captures just this, so each subscription can use the same
  // lambda.
  auto close = [this](const UiClick&) {
    if (SoundManager* sound = SoundManager::Of(GetEngine())) sound->PlayClick();
    Close();
  };
  _subscriptions += _okButton->OnClick.Subscribe(close);
  // The close button is optional here: with a null pointer the popup still has OK and the back
  // key.
  if (_closeButton) _subscriptions += _closeButton->OnClick.Subscribe(close);
}

}  // namespace bw
