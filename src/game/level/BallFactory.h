#pragma once
// Builds the ball of a paddle set: its picture, the flame of fire mode (hidden), a dynamic
// bullet body with no gravity and fixed rotation, a bouncy frictionless circle collider (off
// until launch), the tag "Ball" on the physics layer "Ball", and a BallScript created through
// the container.
//
//   GameObject& ball = BallFactory::CreateBall(engine, scene.Services(), setId, anchor.Position());
//
// Units: world units.

#include <string>

#include "engine/Math.h"

namespace bw {

class Container;
class Engine;
class GameObject;
struct PaddleConfiguration;

class BallFactory final {
 public:
  BallFactory() = delete;

  static constexpr const char* Tag = "Ball";
  static constexpr const char* LayerName = "Ball";
  static constexpr int Layer = 8;         // the physics layer named "Ball"
  static constexpr float Radius = 0.16f;  // collider radius, about 0.3 of a brick's width
  static constexpr float Diameter = 2.0f * Radius;
  static constexpr float FlameSize = 0.78f;                   // the flame picture's width and height
  static constexpr int SortingOrder = 30;                     // in front of bricks (0..) and the paddle (20)
  static constexpr int FlameSortingOrder = SortingOrder - 1;  // just behind the ball
  static constexpr const char* FlameName = "Flame";
  static constexpr const char* FlameImage = "art/level/flame.svg";
  static constexpr const char* TrailImage = "art/level/ball_trail.svg";
  static constexpr int TrailLength = 4;                       // glows behind a moving ball
  static constexpr int TrailSortingOrder = SortingOrder - 3;  // behind the flame

  // The ball of paddle set paddleSetId at world position pos (a root object), handed the
  // container's level rules (GameManager) when it has them. The set comes from the container's
  // PaddlesSetsManager when there is one, else from data/paddles.json through
  // the container's Resources, else the built-in set 0; an unknown id is logged and set 0 used.
  static GameObject& CreateBall(Engine& engine, Container& container, int paddleSetId, Vec2 pos);
  // The same with the set given.
  static GameObject& CreateBall(Engine& engine, Container& container, const PaddleConfiguration& set, Vec2 pos);

  // Names layer Layer "Ball" in the engine's physics (done by CreateBall too).
  static void NameBallLayer(Engine& engine);
};

}  // namespace bw
