#pragma once
// Space kept free inside a layout group's rect, reference units.

namespace bw {

struct UiPadding {
  float Left = 0.0f, Right = 0.0f, Top = 0.0f, Bottom = 0.0f;
  static constexpr UiPadding All(float v) { return {v, v, v, v}; }
};

}  // namespace bw
