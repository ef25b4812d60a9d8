#pragma once
// Short bursts of coloured particles: a brick breaking into bits of its colour, sparks off
// metal, a sparkle on a star. Particles live in world units on game time, fly out from the
// object (or a box around it), fall with gravity, slow down, shrink and fade out. Random
// values come from the engine's seeded source, so a replay shows the same burst.
//
//   auto& burst = engine.CreateObject("break").AddComponent<ParticleBurst>();
//   burst.Object().SetPosition(brick.Position());
//   burst.EmitArea = {0.9f, 0.45f};
//   burst.DestroyWhenDone = true;
//   burst.Emit(16, blue, 1.5f, 4.0f, 0.6f, 0.12f, 9.0f);

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/IWorldDrawable.h"

namespace bw {

class RenderWorld;

class ParticleBurst final : public Component, public IWorldDrawable {
 public:
  struct Particle {
    Vec2 Position;          // world units
    Vec2 Velocity;          // world units per second
    float Age = 0.0f;       // seconds
    float Lifetime = 1.0f;  // seconds
    float Size = 0.1f;      // world units across, at birth
    float Rotation = 0.0f;  // degrees (images only)
    float Spin = 0.0f;      // degrees per second
    float Gravity = 0.0f;   // world units per second squared, downwards
    Color Tint{};
  };

  std::string Image;             // path under data/; empty draws filled circles
  Vec2 EmitArea{};               // world units: particles start anywhere in this box around the object
  float Drag = 1.5f;             // per second: the share of speed lost, so bursts settle
  bool DestroyWhenDone = false;  // destroys the object once a burst has faded out

  // count particles of color, flying in every direction at minSpeed..maxSpeed world units per
  // second, living lifetime seconds (each a little less, at random), sizeWorld across,
  // falling at gravity world units per second squared (0: they float).
  void Emit(int count, Color color, float minSpeed, float maxSpeed, float lifetime, float sizeWorld,
            float gravity = 0.0f);

  int LiveCount() const { return static_cast<int>(_particles.size()); }
  const std::vector<Particle>& Particles() const { return _particles; }

  int SortingOrder() const override { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }
  void Draw(IRenderer& renderer, const Camera& camera) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate(float dt) override;

 private:
  std::vector<Particle> _particles;
  int _sortingOrder = 10;  // over the bricks by default
  bool _emitted = false;
  RenderWorld* _world = nullptr;
};

}  // namespace bw
