#pragma once
// A button click: the button's object name and where the pointer was released.

#include <string>

#include "engine/Math.h"

namespace bw {

struct UiClick {
  std::string Name;  // the button's GameObject name
  Vec2 Position;     // device pixels, origin top-left
};

}  // namespace bw
