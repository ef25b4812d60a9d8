#pragma once
// Trigger boxes just outside the play field (beyond the side walls and above the top wall).
// A ball that slips out through a gap touches one and is put back at the centre (0, 0) with its
// velocity kept; the warning "Ball out of screen" is logged.

#include <vector>

#include "engine/Component.h"
#include "engine/Lifetime.h"

namespace bw {

class BoxCollider;
class Camera;
class Collider;
class Engine;

class BallSafeArea final : public Component {
 public:
  static constexpr float Thickness = 3.0f;  // world units; far thicker than a ball's step

  // Colliders of this object, or of any object (not owned; must live on this object to be
  // reported here).
  void AddCollider(Collider& collider);
  const std::vector<Ref<Collider>>& Colliders() const { return _colliders; }

  // Three trigger boxes on one object named "BallSafeArea", just outside the walls of the
  // field that `camera` shows (play width and top line of GameConsts; walls wallThickness thick).
  static BallSafeArea& Create(Engine& engine, const Camera& camera, float wallThickness);

 protected:
  void OnContact(const Contact& contact) override;
  void OnTriggerEnter(const Contact& contact) override;

 private:
  void Handle(const Contact& contact);

  std::vector<Ref<Collider>> _colliders;
};

}  // namespace bw
