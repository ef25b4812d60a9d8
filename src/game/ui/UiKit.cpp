/*
 * Builds UI objects from small pieces: AddRect makes a named child with a UiRect, AddImage and
 * AddText put a picture or a text on an object, and the panel and button helpers combine these.
 * The helpers that make a single piece return its component, so callers can adjust it afterwards.
 * PopIn and ShowForAWhile create nothing; they switch on an existing object and animate its scale,
 * the latter its group's alpha too.
 */
#include "game/ui/UiKit.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Lifetime.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace bw::UiKit {

UiRect& AddRect(Engine& engine, const std::string& name, GameObject& parent) {
  return engine.CreateObject(name, &parent).AddComponent<UiRect>();
}

UiImage& AddImage(GameObject& o, std::string path, bool raycastTarget) {
  auto& image = o.AddComponent<UiImage>();
  image.Image = std::move(path);
  image.RaycastTarget = raycastTarget;
  return image;
}

UiText& AddText(GameObject& o, std::string text, float size, Color color, TextAlign align) {
  auto& t = o.AddComponent<UiText>(std::move(text));
  t.FontSize = size;
  t.Color = color;
  t.Align = align;
  return t;
}

UiText& AddOutlinedText(GameObject& o, std::string text, float size, Color outline, TextAlign align) {
  UiText& t = AddText(o, std::move(text), size, White, align);
  t.OutlineWidth = size >= 60.0f ? 6.0f : 4.0f;
  t.OutlineColor = outline;
  // The shadow falls 7% of the text size below the letters, so size 100 gives 7 units; the outline
  // has just two widths, changing at size 60.
  t.ShadowOffset = {0, -size * 0.07f};
  t.ShadowColor = {OutlineDark.r, OutlineDark.g, OutlineDark.b, 0.45f};
  return t;
}

void AddPanelArt(Engine& engine, GameObject& card, float width) {
  // For width 860, k is 0.86 and the caps are 86 and 103.2 tall. The middle is then 189.2 shorter
  // than the card and sits 8.6 above its centre, half the caps' difference, so it meets both. The
  // pieces stretch to the card's real width, so a different width passed here would distort the
  // corners.
  const float k = width / PanelArtWidth;
  const float top = PanelTopArt * k, bottom = PanelBottomArt * k;
  UiRect& middle = AddRect(engine, card.Name + "Middle", card).Stretch();
  middle.SizeDelta = {0, -(top + bottom)};
  middle.SetPosition({0, (bottom - top) * 0.5f});
  AddImage(middle.Object(), "art/ui/panel_middle.svg", false);
  UiRect& topCap = AddRect(engine, card.Name + "Top", card).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1});
  topCap.SizeDelta = {0, top};
  AddImage(topCap.Object(), "art/ui/panel_top.svg", false);
  UiRect& bottomCap = AddRect(engine, card.Name + "Bottom", card).SetAnchors({0, 0}, {1, 0}).SetPivot({0.5f, 0});
  bottomCap.SizeDelta = {0, bottom};
  AddImage(bottomCap.Object(), "art/ui/panel_bottom.svg", false);
}

// Any colour not listed, "grey" included, gets the grey outline.
Color LabelOutlineFor(const std::string& colour) {
  if (colour == "green") return GreenDark;
  if (colour == "blue") return BlueDark;
  if (colour == "orange") return OrangeDark;
  if (colour == "red") return RedDark;
  return GreyDark;
}

UiButton& AddButton(Engine& engine, const std::string& name, GameObject& parent, const std::string& colour,
                    const std::string& label, float left, float top, float width) {
  // A width of 360 gives a height of 126 and, at 0.34 of that, a label of about 43.
  const float height = width / ButtonAspect;
  UiRect& rect = AddRect(engine, name, parent).PlaceFromTopLeft(left, top, {width, height});
  AddImage(rect.Object(), "art/ui/button_" + colour + ".svg", true);
  auto& button = rect.Object().AddComponent<UiButton>();
  button.DisabledImage = "art/ui/button_grey.svg";
  button.PreferredFocus = colour == "green";  // green is the way on: the keyboard's first stop
  // ButtonLabel finds this object by its name, so the "Text" ending must stay the same in both.
  UiRect& labelRect = AddRect(engine, name + "Text", rect.Object());
  // The face is the upper 82% of the art (the lip is below it): centre the label there.
  labelRect.SetAnchors({0, 0.18f}, {1, 1}).SizeDelta = {-40, 0};
  UiText& text = AddText(labelRect.Object(), label, height * 0.34f, White);
  text.OutlineWidth = 5;
  text.OutlineColor = LabelOutlineFor(colour);
  text.ShadowOffset = {0, -4};
  text.ShadowColor = {OutlineDark.r, OutlineDark.g, OutlineDark.b, 0.45f};
  return button;
}

// Looks for a child called after the button's current name, so renaming the button's object breaks
// the look-up. A button without such a child gives nullptr.
UiText* ButtonLabel(UiButton& button) {
  GameObject* label = button.Object().FindChild(button.Object().Name + "Text");
  return label ? label->GetComponent<UiText>() : nullptr;
}

UiButton& AddIconButton(Engine& engine, const std::string& name, GameObject& parent, const std::string& icon,
                        Vec2 anchor, Vec2 position, float size) {
  UiRect& rect = AddRect(engine, name, parent).SetAnchor(anchor).SetSize({size, size});
  rect.SetPosition(position);
  AddImage(rect.Object(), "art/ui/" + icon + ".svg", true).PreserveAspect = true;
  auto& button = rect.Object().AddComponent<UiButton>();
  button.PressedScale = 0.9f;
  return button;
}

void PopIn(GameObject& o) {
  // A repeated call must not shrink a shown object back to nothing and grow it again.
  if (o.ActiveSelf()) return;
  o.SetActive(true);
  o.SetLocalScale(0.0f);
  Tweens::Scale(o, 1.0f, 0.35f).SetEase(Ease::OutBack);
}

// The parts add up to `seconds`: for 2 s, 0.35 growing, 1.35 holding and 0.3 fading out. The
// joined fade-in runs beside the growing and adds no time. Below 0.65 s the hold would be
// negative.
Tween ShowForAWhile(GameObject& o, float seconds) {
  o.SetActive(true);
  o.SetLocalScale(0.6f);
  UiGroup& group = *o.GetComponent<UiGroup>();
  group.Alpha = 0.0f;
  // The object is looked up again when the sequence ends, instead of trusting a raw pointer for
  // that long.
  Ref<GameObject> ref(&o);
  return o.GetEngine()
      .Tweens()
      .Sequence()
      .Append(Tweens::Scale(o, 1.0f, 0.35f).SetEase(Ease::OutBack))
      .Join(Tweens::Fade(group, 1.0f, 0.2f))
      .AppendInterval(seconds - 0.65f)
      .Append(Tweens::Fade(group, 0.0f, 0.3f))
      .SetLink(o)
      .OnComplete([ref] {
        if (GameObject* shown = ref.Get()) shown->SetActive(false);
      });
}

}  // namespace bw::UiKit
