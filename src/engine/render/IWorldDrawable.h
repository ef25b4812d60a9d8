#pragma once
// Something drawn in the world layer, under the UI: sprites, particle bursts, effects.
// It registers itself with the RenderWorld (which does not own it) and must unregister
// before it is destroyed.

namespace bw {

class Camera;
class IRenderer;

class IWorldDrawable {
 public:
  virtual ~IWorldDrawable() = default;

  // Lower orders are drawn first (further back); equal orders keep registration order.
  virtual int SortingOrder() const { return 0; }
  // Draws in device-screen pixels; camera maps world units to them.
  virtual void Draw(IRenderer& renderer, const Camera& camera) = 0;
};

}  // namespace bw
