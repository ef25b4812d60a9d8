#pragma once
// Takes the back key while its object is active: the top-most one (by canvas, then hierarchy
// order) gets it before anything else. Popups add one that closes them.

#include <functional>

#include "engine/Component.h"

namespace bw {

class UiBackHandler final : public Component {
 public:
  UiBackHandler() = default;
  explicit UiBackHandler(std::function<void()> onBack) : OnBack(std::move(onBack)) {}

  std::function<void()> OnBack;  // empty: this handler lets the key pass
};

}  // namespace bw
