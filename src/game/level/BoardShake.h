#pragma once
// Shakes the board when a bomb lands: the board's local position jumps around its rest point
// Vibrato times over Duration, by up to Strength, fading out toward the end, then rests
// exactly where it was. A shake asked for during a shake starts again from the rest point.
//
//   board.AddComponent<BoardShake>(&boardObject).ShakeBoard();

#include "engine/Component.h"
#include "engine/Math.h"

namespace bw {

class GameObject;

class BoardShake final : public Component {
 public:
  explicit BoardShake(GameObject* parent = nullptr) : Parent(parent) {}

  GameObject* Parent = nullptr;  // what shakes (not owned); null = this object
  float Duration = 0.4f;         // seconds
  float Strength = 0.15f;        // world units at the start
  int Vibrato = 12;              // changes of direction over the shake
  float Randomness = 90.0f;      // degrees: how far each jump may turn from the opposite side

  void ShakeBoard();
  bool IsShaking() const { return _time < _duration; }

 protected:
  void OnUpdate(float dt) override;
  void OnDisable() override;

 private:
  GameObject& Target();
  void Jump();
  void Stop();

  Vec2 _rest{};
  Vec2 _offset{};
  float _time = 0.0f;
  float _duration = 0.0f;  // of the shake running; 0 = none
  float _nextJump = 0.0f;  // seconds into the shake
  float _angle = 0.0f;     // degrees, of the last jump
};

}  // namespace bw
