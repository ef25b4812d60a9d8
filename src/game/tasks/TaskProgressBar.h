#pragma once
// A task's progress bar: the sunken track, the fill (blue, green once finished) and the count
// over it, "3/10". The count shown never passes the target, so a finished task reads 10/10.

#include <string>

#include "engine/Math.h"

namespace bw {

class Engine;
class GameObject;
class UiImage;
class UiText;

struct TaskProgressBar {
  static constexpr const char* FillImage = "art/ui/slider_fill.svg";
  static constexpr const char* DoneFillImage = "art/ui/bar_fill_green.svg";

  GameObject* Root = nullptr;
  UiImage* Fill = nullptr;
  UiText* Text = nullptr;

  // Placed from the parent's top-left corner; `name` prefixes the parts ("TaskBar1Fill").
  static TaskProgressBar Create(Engine& engine, GameObject& parent, const std::string& name, float left, float top,
                                Vec2 size);
  void Set(int count, int target) const;
};

}  // namespace bw
