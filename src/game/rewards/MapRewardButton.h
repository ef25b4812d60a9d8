#pragma once
// The look of the map's reward buttons (the daily bonus, free gold): a dark pill with a round
// picture on its left, a title over a second line (a countdown, a count), a badge on the
// picture's corner and a padlock over it while locked.

#include <string>

#include "engine/Math.h"

namespace bw {

class Engine;
class GameObject;
class NotifyView;
class UiButton;
class UiText;

struct MapRewardButton {
  static constexpr float Width = 490.0f, Height = 150.0f;
  static constexpr float PictureSize = 150.0f, TextLeft = PictureSize + 6.0f, TextWidth = Width - PictureSize - 28.0f;
  static constexpr float TitleTop = 14.0f, TitleHeight = 64.0f;
  // The shine (ShineSize pixels square) swells to ShineScale and settles, ShineSwell seconds
  // each way, then rests for ShineRest.
  static constexpr float ShineSize = 230.0f, ShineScale = 1.12f, ShineSwell = 1.1f, ShineRest = 2.8f;

  UiButton* Button = nullptr;
  GameObject* Picture = nullptr;
  GameObject* Lock = nullptr;   // hidden unless locked
  GameObject* Shine = nullptr;  // a glow behind the picture while something can be taken
  UiText* Title = nullptr;
  UiText* Line = nullptr;
  NotifyView* Badge = nullptr;

  // `name` names the button; its parts are name + "Title", "Line", "Badge", "Lock". Placed from
  // the parent's top-left corner (reference units, y down).
  static MapRewardButton Create(Engine& engine, GameObject& parent, const std::string& name, const std::string& icon,
                                Vec2 topLeft);
  // The title over the second line, or alone in the middle when the second line is empty.
  static void Center(UiText& title, const UiText& line);
};

}  // namespace bw
