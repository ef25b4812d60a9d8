#pragma once
// Spins its object about the viewing axis (glows, sparkles, pickups that twirl).

#include "engine/Component.h"

namespace bw {

class RotateScript final : public Component {
 public:
  explicit RotateScript(float speed = 90.0f) : Speed(speed) {}

  float Speed = 90.0f;  // degrees per second of game time; negative turns the other way

 protected:
  void OnUpdate(float dt) override;
};

}  // namespace bw
