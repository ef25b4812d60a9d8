/*
 * Builds a badge and switches it on and off, with a pop each time it appears. Show and Hide share
 * one tween handle, and both stop the running pop before they set the scale themselves.
 */
#include "game/ui/NotifyView.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ui/UiKit.h"

namespace bw {

NotifyView& NotifyView::Create(Engine& engine, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                               float size) {
  UiRect& badge = UiKit::AddRect(engine, name, parent).SetAnchor(anchor).SetSize({size, size});
  badge.SetPosition(position);
  UiKit::AddImage(badge.Object(), Image, false).PreserveAspect = true;
  // Margin and letters follow the badge's size: at 70 wide the margin is 8.4 and the text 36.4.
  UiRect& text = UiKit::AddRect(engine, name + "Text", badge.Object()).Stretch(size * 0.12f);
  auto& view = badge.Object().AddComponent<NotifyView>();
  view._content = &badge.Object();
  view._amountText = &UiKit::AddOutlinedText(text.Object(), "", size * 0.52f, UiKit::RedDark);
  view.Hide();
  return view;
}

void NotifyView::Show(const std::string& text) {
  if (_amountText) _amountText->Text = text;
  if (_content) {
    // A new count on a visible badge changes only the text, without another pop. The object's own
    // state is checked as well, so a badge switched off from outside pops again.
    const bool wasShowing = _isShowing && _content->ActiveSelf();
    _content->SetActive(true);
    if (!wasShowing) {
      _pop.Kill();
      _content->SetLocalScale(0.3f);
      _pop = Tweens::Scale(*_content, 1.0f, 0.35f).SetEase(Ease::OutBack);
    }
  }
  _isShowing = true;
}

void NotifyView::Hide() {
  _pop.Kill();
  if (_content) {
    // A pop stopped halfway would otherwise leave the badge at a partial scale.
    _content->SetLocalScale(1.0f);
    _content->SetActive(false);
  }
  _isShowing = false;
}

}  // namespace bw
