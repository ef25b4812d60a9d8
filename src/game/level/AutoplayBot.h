#pragma once
// Plays a level like a player would, for simulations and demos: it taps the play surface to
// launch and drags the paddle with the pointer (queued pointer events on Input, the same path
// a finger takes; the paddle is never moved directly). It predicts where the ball will cross
// the paddle's height (bouncing off the side walls) and offsets the paddle so that the
// bounce points the ball toward a remaining brick.
//
// It can also play with the desktop's controls, the way a player at a keyboard or a gamepad
// would: holding Left or Right and pressing Space (queued key events), or tilting a virtual
// gamepad's stick and pressing its A (through SDL's virtual joystick, as a real pad).

#include <cstdint>

#include "engine/Component.h"
#include "engine/Container.h"
#include "engine/Lifetime.h"
#include "engine/Math.h"

namespace bw {

class GameManager;

class BlockBase;
class Camera;
class GameObject;
class Input;
class SdlGamepads;

class AutoplayBot final : public Component {
 public:
  using Dependencies = Deps<Input, Camera>;
  AutoplayBot(Input& input, Camera& camera);

  float FingerSpeed = 30.0f;       // world units per second the finger moves at most
  float LaunchDelay = 0.3f;        // seconds of waiting on the paddle before the tap
  float AimOffsetFraction = 0.8f;  // largest aim offset, as a fraction of the paddle's half width

  enum class Hands { Finger, Keys, Pad };
  // How it plays from now on; `pad` (not owned, must outlive the bot) is the virtual pad that
  // Pad plays with.
  void SetHands(Hands hands, SdlGamepads* pad = nullptr);
  Hands PlaysWith() const { return _hands; }

  int Launches() const { return _launches; }
  float TargetX() const { return _targetX; }

 protected:
  void OnStart() override;
  void OnUpdate(float dt) override;
  void OnDisable() override;  // lifts the finger: the paddle stops following it

 private:
  GameManager* PlayedLevel() const;  // null outside a level
  void UpdateTarget();
  float PredictCrossingX(Vec2 position, Vec2 velocity, float lineY, bool* found) const;
  // The brick a ball leaving `from` along `direction` breaks first (following wall bounces),
  // or null when it meets something unbreakable first.
  struct RayFilter {
    std::uint32_t Mask = 0;  // the layers a ball's path meets
    bool Fire = false;       // a fireball: triggers count
  };
  RayFilter PathFilter() const;  // for the level as it is now
  const BlockBase* TracePath(Vec2 from, Vec2 direction, const RayFilter& filter) const;
  Vec2 ChooseDirection(Vec2 from);  // a way up that breaks a brick; sets _aimBrick
  void MoveFinger(float worldX, float dt);
  void UpdateControls(float dt);  // the keyboard's or the pad's turn
  void SteerControls(float dx);   // dx: world units from the paddle to where it should be
  void PressLaunch(bool down);
  void ReleaseControls();
  Vec2 ToScreen(Vec2 world) const;

  Input& _input;
  Camera& _camera;
  Hands _hands = Hands::Finger;
  SdlGamepads* _pad = nullptr;
  int _steering = 0;  // the key held: -1 Left, 1 Right, 0 none
  bool _launchHeld = false;
  bool _fingerDown = false;
  Vec2 _fingerWorld{};
  float _targetX = 0.0f;
  float _waited = 0.0f;
  float _aimOffset = 0.0f;  // chosen for the current approach, world units
  int _launches = 0;
  int _approachId = -1;            // the ball coming down now; -1 = none
  Ref<const BlockBase> _aimBrick;  // what the next bounce should hit; may be null
  Vec2 _aimDirection{0.0f, 1.0f};  // the way the next bounce should leave, unit
  float _aimFrom = 0.0f;           // the crossing x the aim was chosen for
};

}  // namespace bw
