#include "game/level/MessageBanner.h"

#include "engine/Engine.h"
#include "engine/Tweens.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace bw {

MessageBanner& MessageBanner::Create(Engine& engine) {
  GameObject& root = engine.CreateObject("MessageBanner");
  auto& canvas = root.AddComponent<UiCanvas>();
  canvas.SortingOrder = 30;  // above the level's own buttons
  GameObject& panel = engine.CreateObject("Banner", &root);
  panel.AddComponent<UiRect>()
      .SetAnchor({0.5f, 1.0f})
      .SetPivot({0.5f, 1.0f})
      .SetPosition({0.0f, -1020.0f})
      .SetSize({820.0f, 190.0f});
  auto& plate = panel.AddComponent<UiImage>();
  plate.Image = "art/ui/button_orange.svg";
  plate.RaycastTarget = false;  // news never blocks play

  auto makeText = [&engine, &panel](const char* name, float top, float height, float size) -> UiText& {
    GameObject& o = engine.CreateObject(name, &panel);
    o.AddComponent<UiRect>()
        .SetAnchor({0.5f, 1.0f})
        .SetPivot({0.5f, 1.0f})
        .SetPosition({0.0f, -top})
        .SetSize({740.0f, height});
    auto& text = o.AddComponent<UiText>();
    text.FontSize = size;
    text.Bold = true;
    text.Color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    text.OutlineWidth = 4.0f;
    text.OutlineColor = Color{0.55f, 0.25f, 0.05f, 1.0f};
    return text;
  };
  UiText& title = makeText("BannerTitle", 18.0f, 70.0f, 56.0f);
  UiText& line = makeText("BannerText", 40.0f, 110.0f, 60.0f);
  line.Wrap = true;  // descriptions pile up a line per message
  auto& banner = root.AddComponent<MessageBanner>(&title, &line);
  banner.Panel = &panel;
  panel.SetActive(false);
  return banner;
}

void MessageBanner::ShowMessage(const std::string& mainMessage, const std::string& description, bool resetDescription) {
  if (resetDescription) Description.clear();
  MainMessage = mainMessage;
  Description += description + "\n";
  if (MainMessageText) MainMessageText->Text = MainMessage;
  if (DescriptionText) DescriptionText->Text = Description;
  _shownFor = ShowSeconds;
  if (Panel && !Panel->ActiveSelf()) {
    Panel->SetActive(true);
    Panel->SetLocalScale(0.6f);
    Tweens::Scale(*Panel, 1.0f, 0.3f).SetEase(Ease::OutBack);
  }
}

void MessageBanner::OnUpdate(float dt) {
  if (_shownFor <= 0.0f) return;
  _shownFor -= dt;
  if (_shownFor <= 0.0f && Panel) Panel->SetActive(false);
}

}  // namespace bw
