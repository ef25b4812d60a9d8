/*
 * Builds the banner and runs its messages. ShowMessage updates the texts, lays the plate out again
 * for the new line count and restarts the countdown, which OnUpdate runs down until it hides the
 * panel. Hiding leaves the description as it is, so a later message without a reset still adds to
 * the old lines.
 */
#include "game/level/MessageBanner.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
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
      .SetPivot({0.5f, 0.0f})  // it grows upwards from its bottom line
      .SetPosition({0.0f, -DefaultBottom})
      .SetSize({PlateWidth, 2.0f * Padding + LineHeight});
  auto& plate = panel.AddComponent<UiImage>();
  plate.Image = "art/ui/button_orange.svg";
  plate.RaycastTarget = false;  // news never blocks play

  auto makeText = [&engine, &panel](const char* name, float size) -> UiText& {
    GameObject& o = engine.CreateObject(name, &panel);
    o.AddComponent<UiRect>().SetAnchor({0.5f, 1.0f}).SetPivot({0.5f, 1.0f}).SetSize({PlateWidth - 80.0f, LineHeight});
    auto& text = o.AddComponent<UiText>();
    text.FontSize = size;
    text.Bold = true;
    text.Color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    text.OutlineWidth = 4.0f;
    text.OutlineColor = Color{0.55f, 0.25f, 0.05f, 1.0f};
    return text;
  };
  UiText& title = makeText("BannerTitle", 56.0f);
  UiText& line = makeText("BannerText", 56.0f);
  line.VAlign = TextVAlign::Top;  // lines from the top; the last line break adds none below
  // The component sits on the root, not on the panel, so switching the panel off leaves the
  // component's own object active.
  auto& banner = root.AddComponent<MessageBanner>(&title, &line);
  banner.Panel = &panel;
  banner.LayOut();
  panel.SetActive(false);
  return banner;
}

// Counts line breaks, plus one for a last line without its break: "a\n" gives 1, "a\nb" gives 2,
// an empty text 0.
int MessageBanner::Lines() const {
  return static_cast<int>(std::count(Description.begin(), Description.end(), '\n')) +
         (!Description.empty() && Description.back() != '\n' ? 1 : 0);
}

void MessageBanner::LayOut() {
  auto* rect = Panel ? Panel->GetComponent<UiRect>() : nullptr;
  if (!rect) return;
  const bool titled = !MainMessage.empty();
  // An empty description still gets the height of one line.
  const int lines = std::max(1, Lines());
  // With a title and two lines: 52 + 70 + 152 = 274.
  const float height = 2.0f * Padding + (titled ? TitleHeight : 0.0f) + static_cast<float>(lines) * LineHeight;
  rect->SetSize({PlateWidth, height});
  // Its bottom line: below the top of the screen, in reference units.
  float bottom = DefaultBottom;
  // Device pixels to reference units: 1800 px at scale 1.5 gives 1200. The floor of 0.01 prevents
  // a division by zero.
  if (LowestBottomPx > 0.0f) bottom = LowestBottomPx / std::max(0.01f, rect->CanvasScale());
  rect->SetPosition({0.0f, -bottom});
  if (MainMessageText)
    if (auto* t = MainMessageText->Object().GetComponent<UiRect>()) {
      t->SetSize({PlateWidth - 80.0f, TitleHeight}).SetPosition({0.0f, -Padding});
      MainMessageText->Object().SetActive(titled);
    }
  // The description starts at -96 under a title, and moves up to -26 without one.
  if (DescriptionText)
    if (auto* t = DescriptionText->Object().GetComponent<UiRect>())
      t->SetSize({PlateWidth - 80.0f, static_cast<float>(lines) * LineHeight})
          .SetPosition({0.0f, -Padding - (titled ? TitleHeight : 0.0f)});
}

void MessageBanner::ShowMessage(const std::string& mainMessage, const std::string& description, bool resetDescription) {
  if (resetDescription) Description.clear();
  MainMessage = mainMessage;
  Description += description + "\n";
  if (MainMessageText) MainMessageText->Text = MainMessage;
  if (DescriptionText) DescriptionText->Text = Description;
  // Must follow the change to Description, whose lines set the height.
  LayOut();
  // Restarts the time instead of adding to it.
  _shownFor = ShowSeconds;
  // Only a hidden banner pops in; one already on screen just changes its text and size.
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
