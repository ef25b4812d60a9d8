/*
 * Builds a screen of sample widgets under one canvas and wires them to a small controller
 * component. BuildGalleryScene adds the canvas and controller first, then the card with its
 * widgets, then the popup, and subscribes the card's buttons at the end, once the controller has
 * its widget pointers. A click then calls a controller method, which starts tweens that write into
 * the widgets over the following frames. The slider bypasses the controller and updates its own
 * label. The popup's state is held in two flags: whether its root is active and whether its group
 * is interactable.
 */
#include "game/app/GalleryScene.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Tweens.h"
#include "engine/ui/UiBackHandler.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "engine/ui/UiVerticalLayout.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {

using namespace UiKit;

// The gallery's behaviour: the popup's open and close animations, the counters.
class GalleryController final : public Component {
 public:
  GameObject* Popup = nullptr;       // the popup root (inactive while closed)
  GameObject* PopupPanel = nullptr;  // scales in and out
  UiText* Score = nullptr;
  UiText* SliderValue = nullptr;
  UiImage* Star = nullptr;
  // Holds the click and slider subscriptions, so they are kept together with the controller whose
  // methods they call.
  SubscriptionBag Subscriptions;

  void OpenPopup() {
    // The root stays active until the closing fade ends, so a request to open during that fade is
    // ignored.
    if (!Popup || Popup->ActiveSelf()) return;
    Popup->SetActive(true);
    auto* group = Popup->GetComponent<UiGroup>();
    // ClosePopup leaves the group not interactable, so this must be set again or the reopened
    // popup could not be closed.
    group->Interactable = true;
    group->Alpha = 0.0f;
    Tweens::Fade(
        GetEngine().Tweens(), [group] { return group->Alpha; }, [group](float a) { group->Alpha = a; }, 1.0f, 0.18f)
        .SetLink(*Popup);
    PopupPanel->SetLocalScale(0.7f);
    // OutBack runs a little past full size before settling at 1, which gives the panel its pop.
    Tweens::Scale(*PopupPanel, 1.0f, 0.32f).SetEase(Ease::OutBack);
  }

  void ClosePopup() {
    if (!Popup || !Popup->ActiveSelf()) return;
    auto* group = Popup->GetComponent<UiGroup>();
    if (!group->Interactable) return;  // already closing
    // Doubles as the "closing" mark: a second Close or Back during the fade stops at the check
    // above instead of starting the tweens again.
    group->Interactable = false;
    GameObject* popup = Popup;
    Tweens::Scale(*PopupPanel, 0.85f, 0.16f).SetEase(Ease::InQuad);
    Tweens::Fade(
        GetEngine().Tweens(), [group] { return group->Alpha; }, [group](float a) { group->Alpha = a; }, 0.0f, 0.16f)
        .SetLink(*Popup)
        .OnComplete([popup] { popup->SetActive(false); });
  }

  void AddScore(int points) {
    const int from = _score;
    // The total changes at once and only the label counts up to it. From the starting 1250, the
    // first Play click makes the total 2500 and the label runs from 1250 to 2500 in 0.6 s.
    _score += points;
    UiText* label = Score;
    Tweens::Number(GetEngine().Tweens(), from, _score, 0.6f, [label](int v) {
      label->Text = FormatN0(v);
    }).SetLink(Object());
  }

  void RefillStar() {
    UiImage* star = Star;
    // Empties the star first, so each refill runs the whole way from 0 to 1 whatever the amount
    // was before.
    star->FillAmount = 0.0f;
    Tweens::Fill(
        GetEngine().Tweens(), [star] { return star->FillAmount; }, [star](float f) { star->FillAmount = f; }, 1.0f,
        0.8f)
        .SetEase(Ease::OutCubic)
        .SetLink(Object());
  }

  int ScoreValue() const { return _score; }

 private:
  int _score = 1250;
};

void BuildPopup(Engine& engine, GameObject& canvas, GalleryController& controller) {
  GameObject& popup = AddRect(engine, "GalleryPopup", canvas).Stretch().Object();
  popup.AddComponent<UiGroup>();
  // Back and the Close button both go through ClosePopup, so they share its animation and its
  // guard against closing twice.
  popup.AddComponent<UiBackHandler>([&controller] { controller.ClosePopup(); });
  AddImage(AddRect(engine, "GalleryPopupDim", popup).Stretch().Object(), "art/ui/dim.svg", true);

  constexpr float width = 860.0f, height = 700.0f;
  UiRect& panel = AddRect(engine, "GalleryPopupPanel", popup).SetSize({width, height});
  AddPanelArt(engine, panel.Object(), width);

  UiRect& title = AddRect(engine, "GalleryPopupTitle", panel.Object()).PlaceFromTopLeft(60, 60, {740, 100});
  AddText(title.Object(), "Well Done!", 76, TextDark);
  for (int i = 0; i < 3; ++i) {
    const bool middle = i == 1;
    const float size = middle ? 150.0f : 120.0f;
    UiRect& star = AddRect(engine, "GalleryPopupStar" + std::to_string(i + 1), panel.Object())
                       .PlaceFromTopLeft(430 - size * 0.5f + (i - 1) * 160.0f, middle ? 170.0f : 195.0f, {size, size});
    star.Object().SetLocalRotation(middle ? 0.0f : (i == 0 ? 12.0f : -12.0f));
    AddImage(star.Object(), "art/ui/star.svg", false);
  }
  UiRect& body = AddRect(engine, "GalleryPopupBody", panel.Object()).PlaceFromTopLeft(70, 340, {720, 120});
  UiText& text =
      AddText(body.Object(), "A modal popup: the dim behind it takes every tap. Back closes it too.", 40, TextDark);
  text.Bold = false;
  text.Wrap = true;
  UiButton& close = AddButton(engine, "GalleryPopupClose", panel.Object(), "green", "Close", 250, 490, 360);
  controller.Subscriptions += close.OnClick.Subscribe([&controller](const UiClick&) { controller.ClosePopup(); });

  controller.Popup = &popup;
  controller.PopupPanel = &panel.Object();
  // Must end up inactive: OpenPopup returns early when the root is already active.
  popup.SetActive(false);
}

}  // namespace

void BuildGalleryScene(Engine& engine, Scene& /*scene*/) {
  GameObject& canvas = engine.CreateObject("GalleryCanvas");
  canvas.AddComponent<UiCanvas>();  // 1080 wide on every portrait screen; taller screens show more list
  // Made before the widgets because the score label reads its starting value and BuildPopup needs
  // it for its handlers.
  auto& controller = canvas.AddComponent<GalleryController>();

  AddImage(AddRect(engine, "GalleryBackdrop", canvas).Stretch().Object(), "art/ui/backdrop.svg", false);

  UiRect& title = AddRect(engine, "GalleryTitle", canvas).SetAnchor({0.5f, 1}).SetPivot({0.5f, 1});
  title.SetPosition({0, -40}).SetSize({1000, 120});
  UiText& titleText = AddText(title.Object(), "Widget Gallery", 84, Color{1, 1, 1, 1});
  titleText.OutlineWidth = 6;
  titleText.OutlineColor = OutlineDark;
  titleText.ShadowOffset = {0, -6};

  // The card: 1000 wide, from 180 below the top to 40 above the bottom.
  UiRect& panel = AddRect(engine, "GalleryPanel", canvas).SetAnchors({0, 0}, {1, 1}).SetPivot({0.5f, 0.5f});
  // The canvas is 1080 wide, so 80 less gives 1000. The 220 taken from the height leaves 110 at
  // each end, and moving the card down 70 turns that into 180 above and 40 below.
  panel.SizeDelta = {-80, -220};
  panel.SetPosition({0, -70});
  GameObject& card = panel.Object();
  // The card gets its width from its anchors, so this number has to be kept in step with the size
  // set above.
  AddPanelArt(engine, card, 1000.0f);

  // Buttons, two to a row, 420 wide.
  auto& play = AddButton(engine, "GalleryPlay", card, "green", "Play", 60, 64, 420);
  auto& shop = AddButton(engine, "GalleryShop", card, "blue", "Shop", 520, 64, 420);
  auto& open = AddButton(engine, "GalleryPopupOpen", card, "orange", "Popup", 60, 235, 420);
  auto& locked = AddButton(engine, "GalleryLocked", card, "grey", "Locked", 520, 235, 420);
  locked.Interactable = false;

  // A switch with its label, and a radial star beside a score.
  UiRect& soundLabel = AddRect(engine, "GallerySoundLabel", card).PlaceFromTopLeft(60, 432, {210, 112});
  AddText(soundLabel.Object(), "Sound", 56, TextDark, TextAlign::Left);
  // The toggle and the star have different heights but share a centre line: 432 + 56 and 418 + 70
  // are both 488.
  UiRect& toggleRect = AddRect(engine, "GalleryToggle", card).PlaceFromTopLeft(280, 432, {200, 112});
  AddImage(toggleRect.Object(), "art/ui/toggle_off.svg", true);
  auto& toggle = toggleRect.Object().AddComponent<UiToggle>();
  toggle.OnImage = "art/ui/toggle_on.svg";
  toggle.OffImage = "art/ui/toggle_off.svg";
  toggle.IsOn = true;

  UiRect& starBack = AddRect(engine, "GalleryStarBack", card).PlaceFromTopLeft(540, 418, {140, 140});
  AddImage(starBack.Object(), "art/ui/star.svg", false).Color = {0.17f, 0.14f, 0.31f, 0.3f};  // the empty star
  // Lies exactly over the faint star, which shows through wherever the radial fill has not
  // reached. At 0.7 that is the last 30 percent of the circle.
  UiRect& starRect = AddRect(engine, "GalleryStar", card).PlaceFromTopLeft(540, 418, {140, 140});
  UiImage& star = AddImage(starRect.Object(), "art/ui/star.svg", false);
  star.FillMethod = FillMethod::Radial360;
  star.FillAmount = 0.7f;
  UiRect& score = AddRect(engine, "GalleryScore", card).PlaceFromTopLeft(700, 418, {240, 140});
  UiText& scoreText = AddText(score.Object(), FormatN0(controller.ScoreValue()), 64, TextDark, TextAlign::Left);

  // A slider with its value.
  UiRect& sliderRect = AddRect(engine, "GallerySlider", card).PlaceFromTopLeft(60, 618, {640, 48});
  AddImage(sliderRect.Object(), "art/ui/slider_track.svg", true);
  auto& slider = sliderRect.Object().AddComponent<UiSlider>();
  UiRect& fillRect = AddRect(engine, "GallerySliderFill", sliderRect.Object()).Stretch();
  UiImage& fill = AddImage(fillRect.Object(), "art/ui/slider_fill.svg", false);
  fill.FillMethod = FillMethod::Horizontal;
  UiRect& handle = AddRect(engine, "GallerySliderHandle", sliderRect.Object()).SetSize({96, 96});
  AddImage(handle.Object(), "art/ui/slider_handle.svg", false);
  slider.Fill = &fill;
  slider.Handle = &handle;
  slider.Value = 0.7f;
  // Centred on the track: 586 + 56 and 618 + 24 are both 642.
  UiRect& sliderValue = AddRect(engine, "GallerySliderValue", card).PlaceFromTopLeft(720, 586, {220, 112});
  // Written to match the 0.7 set above, because the subscription that updates this text is added
  // only at the end.
  UiText& sliderText = AddText(sliderValue.Object(), "70%", 56, TextDark, TextAlign::Right);

  // The list fills the rest of the card, so taller screens show more rows.
  UiRect& list = AddRect(engine, "GalleryList", card).SetAnchors({0, 0}, {1, 1}).SetPivot({0.5f, 1});
  // Keeps 726 free above for the widgets and 64 below. On a 1080 by 1920 screen the card is 1700
  // high and the list 910, which shows between six and seven rows at 134 each, spacing included.
  // The width comes to 880, the same as a row's.
  list.SizeDelta = {-120, -(726 + 64)};
  list.SetPosition({0, -726});
  auto& scroll = list.Object().AddComponent<UiScrollView>();
  UiRect& content = AddRect(engine, "GalleryListContent", list.Object());
  scroll.SetContent(content);
  auto& layout = content.Object().AddComponent<UiVerticalLayout>();
  layout.Spacing = 14;
  layout.Padding = {0, 0, 6, 10};
  layout.ChildControlWidth = true;
  // The content takes its height from its rows: 30 of 120 with 29 gaps of 14 make 4006 before
  // padding, far more than the list shows, so there is something to scroll.
  layout.FitContentHeight = true;
  for (int i = 1; i <= 30; ++i) {
    const std::string name = "Row" + std::to_string(i);
    UiRect& row = AddRect(engine, name, content.Object()).SetSize({880, 120});
    AddImage(row.Object(), "art/ui/row.svg", true);
    auto& button = row.Object().AddComponent<UiButton>();
    button.PressedScale = 0.97f;
    UiRect& label = AddRect(engine, name + "Text", row.Object()).SetAnchors({0, 0}, {1, 1}).SetPivot({0, 0.5f});
    // On an 880 by 120 row the label is 740 by 104. It starts at 120, clear of the star badge, and
    // ends 20 before the right edge. Raised by 8, it leaves its 16 spare units at the bottom.
    label.SizeDelta = {-140, -16};
    label.SetPosition({120, 8});
    AddText(label.Object(), "Level " + std::to_string(i), 50, TextDark, TextAlign::Left);
    UiRect& badge = AddRect(engine, name + "Star", row.Object()).SetAnchor({0, 0.5f}).SetSize({64, 64});
    badge.SetPosition({64, 8});
    AddImage(badge.Object(), "art/ui/star.svg", false);
    UiRect& points = AddRect(engine, name + "Score", row.Object()).SetAnchors({0, 0}, {1, 1});
    points.SizeDelta = {-80, -16};
    points.SetPosition({0, 8});
    UiText& pointsText =
        AddText(points.Object(), FormatN0(static_cast<long long>(i) * i * 125), 44, TextDark, TextAlign::Right);
    pointsText.Bold = false;
  }

  // Added to the canvas after the card, and sets the controller's Popup and PopupPanel, which
  // OpenPopup relies on.
  BuildPopup(engine, canvas, controller);

  controller.Score = &scoreText;
  controller.SliderValue = &sliderText;
  controller.Star = &star;
  GalleryController* c = &controller;
  controller.Subscriptions += play.OnClick.Subscribe([c](const UiClick&) { c->AddScore(1250); });
  controller.Subscriptions += shop.OnClick.Subscribe([c](const UiClick&) { c->RefillStar(); });
  controller.Subscriptions += open.OnClick.Subscribe([c](const UiClick&) { c->OpenPopup(); });
  controller.Subscriptions += slider.Value.Subscribe(
      [&sliderText](const float& v) { sliderText.Text = FormatN0(static_cast<long long>(v * 100.0f + 0.5f)) + "%"; });
}

}  // namespace bw
