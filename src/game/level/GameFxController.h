#pragma once
// The level's effects, pooled and reused: a break burst per brick colour (particles of the
// colour and a short flash), the bomb explosion (burst, flash, shock ring and a small shake
// of the view), the laser beam and the target block's spark. One per level scene, on its own
// object; the scene's container hands it to bricks and to the collision handler.
//
//   GameFxController& fx = GameFxController::Create(engine, scene.Services());
//   GameObject& burst = fx.GetBrickFx(BrickType::Red);   // active, at the origin
//   burst.SetPosition(brick.Position());
//   fx.PlayBrickFx(burst);                                // returns to its pool when done

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "game/level/GameEnums.h"

namespace bw {

class Container;
class Engine;
class GameObject;

class GameFxController final : public Component {
 public:
  // The local scale an effect is designed at: a brick sizes its effect by
  // (brick x scale * effect x scale) / 2.2, so at this scale the burst is one cell wide.
  static constexpr float DesignScale = 2.2f;
  static constexpr float BeamFadeSeconds = 0.3f;
  static constexpr float ShakeSeconds = 0.25f;
  static constexpr float ShakeStrength = 0.06f;  // world units

  // Makes the "GameFx" object with this component and binds it in the scene's container.
  static GameFxController& Create(Engine& engine, Container& sceneServices);

  bool ShakeOnBomb = true;  // bombs shake the view a little

  // A break effect for the kind (Blue for kinds without their own: metal, Other, special),
  // taken from its pool, active, at its design scale. Position and scale it, then PlayBrickFx.
  GameObject& GetBrickFx(BrickType brickType);
  // Plays a break effect taken with GetBrickFx at its current pose; it returns by itself.
  void PlayBrickFx(GameObject& effect);
  // The target block's spark: active and glowing; the caller flies it and gives it back.
  GameObject& GetBlockTargetFx();
  // A beam through the laser at worldPosition along its row (or column), length world units
  // long and thickness across; it flashes and fades out over 0.3 s, then returns by itself.
  GameObject& ShowLaserBeam(Vec2 worldPosition, bool horizontal, float length, float thickness);
  // Back to its pool (inactive). Objects this controller did not make are ignored.
  void Return(GameObject& effect);

  // Effects out at once before the extras play unseen (break bursts are skipped, beams and sparks
  // do their work undrawn): a chain of bombs, lasers and sparks through a huge board keeps the
  // frame rate, and every brick still breaks and scores as it would.
  static constexpr int MaxEffects = 48;
  bool HasRoomForBrickFx() const { return _taken < MaxEffects; }
  int TakenCount() const;    // effects out of their pools right now
  int CreatedCount() const;  // objects made so far (reuse keeps this low)

 protected:
  void OnCreated() override;
  void OnUpdate(float dt) override;
  void OnDestroyed() override;

 private:
  enum class Pool { Blue, Red, Green, Grey, Yellow, Purple, Bomb, Spark, Beam, Count };
  struct Effect {
    GameObject* Object = nullptr;  // child of ours; owned by the engine
    Pool From = Pool::Blue;
    bool Taken = false;
    bool Seen = true;       // taken within the budget: drawn, with its particles
    float Age = 0.0f;       // seconds since it was played
    float Lifetime = 0.0f;  // seconds; 0 = not playing (held by its caller)
  };

  static Pool PoolOf(BrickType brickType);
  Effect& Take(Pool pool);
  Effect* Find(const GameObject& object);
  GameObject& Build(Pool pool);
  Color ColorOf(Pool pool) const;
  void Shake();

  std::vector<Effect> _effects;
  int _taken = 0;            // effects out of their pools
  std::uint64_t _takes = 0;  // effects ever taken
  std::array<Color, static_cast<int>(Pool::Count)> _colors{};
  Vec2 _shakeRest{};        // camera position before the shake
  float _shakeLeft = 0.0f;  // seconds; 0 = not shaking
};

}  // namespace bw
