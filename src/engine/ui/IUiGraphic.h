#pragma once
// Something a UI element draws (an image, a text). UiSystem calls it in hierarchy order, with
// the element's pose and the alpha of the groups above it.

#include "engine/render/IRenderer.h"
#include "engine/ui/UiPose.h"

namespace bw {

class IUiGraphic {
 public:
  virtual ~IUiGraphic() = default;
  virtual void DrawUi(IRenderer& renderer, const UiPose& pose, float groupAlpha) = 0;
  virtual bool IsRaycastTarget() const = 0;   // pointer events stop at it
  virtual bool IsVisibleGraphic() const = 0;  // draws something now (alpha above 0)
};

}  // namespace bw
