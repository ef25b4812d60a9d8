#include "game/rewards/MapRewardButton.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ui/NotifyView.h"
#include "game/ui/UiKit.h"

namespace bw {

MapRewardButton MapRewardButton::Create(Engine& engine, GameObject& parent, const std::string& name,
                                        const std::string& icon, Vec2 topLeft) {
  MapRewardButton b;
  UiRect& rect = UiKit::AddRect(engine, name, parent).PlaceFromTopLeft(topLeft.x, topLeft.y, {Width, Height});
  UiKit::AddImage(rect.Object(), "art/ui/reward_pill.svg", true);
  b.Button = &rect.Object().AddComponent<UiButton>();
  b.Button->PressedScale = 0.95f;
  b.Button->DisabledColor = {0.85f, 0.85f, 0.9f, 1.0f};

  constexpr float picture = PictureSize;
  UiRect& shine =
      UiKit::AddRect(engine, name + "Shine", rect.Object()).PlaceFromTopLeft(-40, -40, {ShineSize, ShineSize});
  // Its swell is an ambient loop: the window shows it at a lower frame rate.
  UiKit::AddImage(shine.Object(), "art/ui/glow.svg", false).Ambient = true;
  // A ready reward breathes in bursts, a swell and back then a rest, so the map between them
  // is still (and costs next to nothing to show) instead of redrawing the glow all the time.
  // The glow grows a whole screen pixel at a time: frames in between look the same and are
  // not drawn again.
  GameObject* glow = &shine.Object();
  auto swell = [&engine, glow](float from, float to) {
    return Tweens::Number(engine.Tweens(), from, to, ShineSwell,
                          [glow](float scale) {
                            const float pixels = std::round((scale - 1.0f) * ShineSize);
                            glow->SetLocalScale(1.0f + pixels / ShineSize);
                          })
        .SetEase(Ease::InOutSine)
        .SetLink(*glow);
  };
  engine.Tweens()
      .Sequence()
      .Append(swell(1.0f, ShineScale))
      .Append(swell(ShineScale, 1.0f))
      .AppendInterval(ShineRest)
      .SetLoops(-1)
      .SetLink(*glow);
  b.Shine = &shine.Object();

  UiRect& pic = UiKit::AddRect(engine, name + "Picture", rect.Object()).PlaceFromTopLeft(0, 0, {picture, picture});
  UiKit::AddImage(pic.Object(), "art/ui/" + icon + ".svg", false).PreserveAspect = true;
  b.Picture = &pic.Object();
  UiRect& lock = UiKit::AddRect(engine, name + "Lock", pic.Object()).SetAnchor({1, 0}).SetSize({70, 70});
  lock.SetPosition({-16, 18});
  UiKit::AddImage(lock.Object(), "art/ui/icon_lock.svg", false).PreserveAspect = true;
  lock.Object().SetActive(false);
  b.Lock = &lock.Object();

  constexpr float textLeft = TextLeft, textWidth = TextWidth;
  UiRect& title = UiKit::AddRect(engine, name + "Title", rect.Object())
                      .PlaceFromTopLeft(textLeft, TitleTop, {textWidth, TitleHeight});
  b.Title = &UiKit::AddOutlinedText(title.Object(), "", 42);
  UiRect& line = UiKit::AddRect(engine, name + "Line", rect.Object()).PlaceFromTopLeft(textLeft, 76, {textWidth, 56});
  b.Line = &UiKit::AddOutlinedText(line.Object(), "", 38);
  b.Line->Color = UiKit::GoldLight;

  b.Badge = &NotifyView::Create(engine, pic.Object(), name + "Badge", {1, 1}, {-16, -16}, 66);
  return b;
}

void MapRewardButton::Center(UiText& title, const UiText& line) {
  UiRect* rect = title.Object().GetComponent<UiRect>();
  if (!rect) return;
  const float top = line.Text.empty() ? (Height - TitleHeight) * 0.5f : TitleTop;
  rect->PlaceFromTopLeft(TextLeft, top, {TextWidth, TitleHeight});
}

}  // namespace bw
