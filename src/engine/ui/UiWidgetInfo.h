#pragma once
// One visible widget as tests and the headless runner see it (`dump ui`, `tap NAME`).

#include <string>

#include "engine/render/IRenderer.h"

namespace bw {

struct UiWidgetInfo {
  std::string Name;      // the GameObject's name
  std::string Kind;      // "button", "toggle", "slider", "scroll", "text" or "image"
  std::string Text;      // a text's string; a button's or toggle's first text below it; else ""
  RectF Rect;            // device pixels: the part on screen, inside scroll viewports
  bool Enabled = true;   // interactable, groups above included
  bool Focused = false;  // the keyboard's or gamepad's focus shows on it
};

}  // namespace bw
