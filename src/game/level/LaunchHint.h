#pragma once
// The first levels' hint over the launch area: a hand presses below the paddle, drags left
// and right, comes back under the ball and lets go, again and again, over one short line. It
// goes for good at the launch. The level controller hides it from "LastLevel" 3 on (its
// TutorialFinger); it never takes a touch.
//
//   LaunchHint& hint = LaunchHint::Create(engine, services, PaddleY);  // with the level's rules bound

#include <string>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Math.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"
#include "engine/render/RenderWorld.h"

namespace bw {

class Camera;
class Engine;
class GameManager;

class LaunchHint final : public Component, public IWorldDrawable {
 public:
  static constexpr const char* Line = "Drag to move, let go to launch";
  static constexpr const char* HandImage = "art/level/hint_hand.svg";
  static constexpr const char* TouchImage = "art/level/hint_touch.svg";
  static constexpr float LoopSeconds = 3.4f;  // one press, drag and lift, then a rest
  static constexpr float Reach = 1.3f;        // world units the hand drags to either side
  static constexpr float HandSize = 0.72f;    // world units
  static constexpr int DrawOrder = 60;        // over the paddle and the ball

  using Dependencies = Deps<GameManager, Camera>;
  // The hand presses just under paddleY (world units). game and camera must outlive it.
  LaunchHint(GameManager& game, Camera& camera, float paddleY) : _game(game), _camera(camera), _paddleY(paddleY) {}

  // An object "LaunchHint" with this component, shown until the launch.
  static LaunchHint& Create(Engine& engine, Container& sceneServices, float paddleY);

  // Where the hand is at `t` seconds into its loop: the fingertip's world point, the hand's
  // scale (1 pressed, larger lifted) and its opacity; the touch ring's opacity and scale.
  struct Pose {
    Vec2 Tip{};
    float HandScale = 1.0f;
    float HandAlpha = 1.0f;
    float TouchAlpha = 0.0f;
    float TouchScale = 1.0f;
  };
  Pose PoseAt(float t) const;
  const Pose& Current() const { return _pose; }
  float LineY() const { return _paddleY + 1.25f; }  // world y of the line's centre, above the ball

  int SortingOrder() const override { return DrawOrder; }
  void Draw(IRenderer& renderer, const Camera& camera) override;

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate(float dt) override;

 private:
  GameManager& _game;
  Camera& _camera;
  float _paddleY;
  float _clock = 0.0f;
  Pose _pose;
  RenderWorld* _world = nullptr;  // where it is registered; null when not
  Subscription _state;
};

}  // namespace bw
