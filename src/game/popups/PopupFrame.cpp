/*
 * Builds the shared popup look as a tree of objects and gives its root an Animator with the open,
 * close, hide and show clips. The clips work on two things: the scale of the panel and the alpha
 * of the root's UiGroup, which also switches taps on and off. Create starts the open clip itself
 * and returns pointers to the parts, to which the caller adds its own content and popup component.
 */
#include "game/popups/PopupFrame.h"

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "engine/ui/UiBackHandler.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/popups/Popup.h"
#include "game/popups/PopupTemplates.h"
#include "game/ui/UiKit.h"

namespace bw {

namespace {

// Needs a UiGroup on root, since the pointer is used unchecked. The tween reads and writes that
// group's Alpha, so the group must live as long as the tween.
Tween FadeGroup(GameObject& root, float to, float seconds) {
  auto* group = root.GetComponent<UiGroup>();
  return Tweens::Fade(
      root.GetEngine().Tweens(), [group] { return group->Alpha; }, [group](float a) { group->Alpha = a; }, to, seconds);
}

}  // namespace

PopupFrame PopupFrame::Create(const PopupBuild& build, const std::string& name, Vec2 panelSize,
                              const std::string& title, bool withClose) {
  Engine& engine = build.GetEngine;
  PopupFrame f;
  f.PanelSize = panelSize;
  UiRect& root = UiKit::AddRect(engine, name + "Popup", build.Parent).Stretch();
  f.Root = &root.Object();
  auto& group = f.Root->AddComponent<UiGroup>();
  // Starts invisible, so nothing flashes at full strength before the open clip fades it in.
  group.Alpha = 0.0f;
  f.Root->AddComponent<UiBackHandler>([] {});  // swallows the back key until OnBack is given

  UiKit::AddImage(UiKit::AddRect(engine, name + "Dim", *f.Root).Stretch().Object(), "art/ui/dim.svg", true);

  UiRect& panel = UiKit::AddRect(engine, name + "Panel", *f.Root).SetSize(panelSize);
  panel.SetPosition({0, -20});
  f.Panel = &panel.Object();
  UiKit::AddPanelArt(engine, *f.Panel, panelSize.x);

  if (!title.empty()) {
    // The ribbon overhangs the panel by 40 on each side, up to a width of 980. A panel 860 wide
    // gets a ribbon of 940 by 235; one 1000 wide gets 980 by 245.
    const float ribbonWidth = std::min(panelSize.x + 80.0f, 980.0f);
    UiRect& ribbon = UiKit::AddRect(engine, name + "Ribbon", *f.Panel).SetAnchor({0.5f, 1});
    ribbon.SetSize({ribbonWidth, ribbonWidth * 0.25f}).SetPosition({0, 10});
    UiKit::AddImage(ribbon.Object(), "art/ui/ribbon.svg", false);
    UiRect& titleRect = UiKit::AddRect(engine, name + "Title", ribbon.Object());
    titleRect.SetAnchors({0.15f, 0.3f}, {0.85f, 0.92f}).SizeDelta = {0, 0};
    f.Title = &UiKit::AddOutlinedText(titleRect.Object(), title, 64, UiKit::RedDark);
  }
  if (withClose) {
    f.CloseButton = &UiKit::AddIconButton(engine, name + "Close", *f.Panel, "icon_close", {1, 1}, {-30, -30}, 110);
  }

  auto& animator = f.Root->AddComponent<Animator>();
  // The clips run after Create has returned, so they capture the panel's pointer and not the local
  // f.
  GameObject* panelObject = f.Panel;
  animator.AddClip(OpenClip, 0.35f, [panelObject](GameObject& o) -> Tween {
    panelObject->SetLocalScale(0.6f);
    o.GetComponent<UiGroup>()->Interactable = true;
    return o.GetEngine()
        .Tweens()
        .Sequence()
        .Append(Tweens::Scale(*panelObject, 1.0f, 0.35f).SetEase(Ease::OutBack))
        .Join(FadeGroup(o, 1.0f, 0.2f));
  });
  // The visible part takes 0.22 s and the interval fills the other 0.28 s, which makes up the
  // CloseSeconds that Popup waits before destroying the object.
  animator.AddClip(Popup::CloseClip, 0.5f, [panelObject](GameObject& o) -> Tween {
    return o.GetEngine()
        .Tweens()
        .Sequence()
        .Append(Tweens::Scale(*panelObject, 0.75f, 0.22f).SetEase(Ease::InBack))
        .Join(FadeGroup(o, 0.0f, 0.22f))
        .AppendInterval(Popup::CloseSeconds - 0.22f);  // gone before the object is removed
  });
  // Taps are switched off before the fade begins, so the fading popup does not catch them.
  animator.AddClip(HideClip, 0.25f, [panelObject](GameObject& o) -> Tween {
    auto* g = o.GetComponent<UiGroup>();
    g->Interactable = false;
    g->BlocksRaycasts = false;
    return o.GetEngine()
        .Tweens()
        .Sequence()
        .Append(Tweens::Scale(*panelObject, 0.85f, 0.25f).SetEase(Ease::InQuad))
        .Join(FadeGroup(o, 0.0f, 0.2f));
  });
  // Undoes the hide clip, from scale 0.85 and alpha 0 back to 1, and takes taps again from its
  // start.
  animator.AddClip(ShowClip, 0.3f, [panelObject](GameObject& o) -> Tween {
    auto* g = o.GetComponent<UiGroup>();
    g->Interactable = true;
    g->BlocksRaycasts = true;
    return o.GetEngine()
        .Tweens()
        .Sequence()
        .Append(Tweens::Scale(*panelObject, 1.0f, 0.3f).SetEase(Ease::OutBack))
        .Join(FadeGroup(o, 1.0f, 0.2f));
  });
  animator.Play(OpenClip);
  return f;
}

// Replaces the handler's earlier action, including the empty one set in Create.
void PopupFrame::OnBack(std::function<void()> action) const {
  if (auto* back = Root->GetComponent<UiBackHandler>()) back->OnBack = std::move(action);
}

}  // namespace bw
