#pragma once
// A small red badge with a count on a button's corner ("2" tasks to claim, a gift waiting).
// Hidden until shown; it pops in when shown and stays up until hidden.
//
//   NotifyView& badge = NotifyView::Create(engine, button.Object(), "MapTasksBadge", {1, 1}, {-18, -18}, 70);
//   if (n > 0) badge.Show(std::to_string(n)); else badge.Hide();

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace bw {

class UiText;

class NotifyView final : public Component {
 public:
  static constexpr const char* Image = "art/ui/badge_notify.svg";

  // The badge centred at `position` from the `anchor` point of `parent`, `size` wide; its
  // text is "<name>Text". Starts hidden.
  static NotifyView& Create(Engine& engine, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                            float size);

  GameObject* _content = nullptr;  // the badge (not owned)
  UiText* _amountText = nullptr;

  void Show(const std::string& text);
  void Hide();
  bool IsShowing() const { return _isShowing; }

 private:
  bool _isShowing = false;
  Tween _pop;
};

}  // namespace bw
