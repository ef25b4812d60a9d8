#pragma once
// The look every popup of the game shares: a dim over the screen that takes every tap, a
// rounded card in the middle with a ribbon heading, an optional round close button at the
// card's top-right corner, and the clips on the root's Animator:
//   "Open"  - the card pops in with a slight overshoot while the dim fades in (played at once),
//   "Close" - the card shrinks and everything fades out (0.5 s with the object's removal),
//   "Hide"  - the popup steps aside (fades out, takes no taps) while another popup is up,
//   "Show"  - back from "Hide".
// The back key runs OnBack (by default the close button's action, when there is one).
//
//   PopupFrame f = PopupFrame::Create(build, "NoVideo", {860, 620}, "No Video");
//   auto& popup = f.Root->AddInjectedComponent<NoVideoPopup>(build.Services);
//   f.OnBack([&popup] { popup.Close(); });

#include <functional>
#include <string>

#include "engine/Math.h"

namespace bw {

class GameObject;
class UiButton;
class UiText;
struct PopupBuild;

struct PopupFrame {
  static constexpr const char* OpenClip = "Open";
  static constexpr const char* HideClip = "Hide";
  static constexpr const char* ShowClip = "Show";

  GameObject* Root = nullptr;       // holds the UiGroup, the Animator and the back handler
  GameObject* Panel = nullptr;      // the card; content goes here (from its top-left corner)
  UiText* Title = nullptr;          // on the ribbon; may be null without a title
  UiButton* CloseButton = nullptr;  // null unless asked for
  Vec2 PanelSize{};

  // title "" = no ribbon. withClose adds the round close button.
  static PopupFrame Create(const PopupBuild& build, const std::string& name, Vec2 panelSize, const std::string& title,
                           bool withClose = false);

  // What the back key does while this popup is the top-most one.
  void OnBack(std::function<void()> action) const;
};

}  // namespace bw
