/*
 * Draws a looping hand that shows how to drag and launch, until the game state turns to Playing.
 * OnUpdate advances a clock and stores the pose that PoseAt works out from time and paddle height;
 * Draw uses only that stored pose, so drawing never moves the loop on. The component is registered
 * with the render world while it is enabled.
 */
#include "game/level/LaunchHint.h"

#include <algorithm>
#include <cmath>

#include "engine/Easing.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/IRenderer.h"
#include "game/level/GameManager.h"

namespace bw {
namespace {

// The loop's moments, seconds: press, drag right, drag left, back under the ball, let go, fade.
constexpr float Pressed = 0.35f, Right = 1.25f, Left = 2.15f, Back = 2.75f, Lifted = 3.05f;
constexpr float TipBelowPaddle = 0.28f;            // world units: a finger just below the paddle, not on it
constexpr Vec2 ImageTip{52.0f / 128, 8.0f / 128};  // the fingertip in the hand's picture
constexpr float TouchSize = 0.45f;                 // world units
constexpr float LineHeight = 0.3f;                 // world units

// Gives 0 before the span and 1 after it, so a span can be evaluated at any time: Phase(0.8, 0.35,
// 1.25) is 0.5. The two ends must differ.
float Phase(float t, float from, float to) { return std::clamp((t - from) / (to - from), 0.0f, 1.0f); }

}  // namespace

LaunchHint& LaunchHint::Create(Engine& engine, Container& sceneServices, float paddleY) {
  GameObject& object = engine.CreateObject("LaunchHint");
  return object.AddInjectedComponent<LaunchHint>(sceneServices, paddleY);
}

LaunchHint::Pose LaunchHint::PoseAt(float t) const {
  // Negative times count as 0 and later ones wrap, so 4.0 s shows the pose of 0.6 s.
  t = std::fmod(std::max(0.0f, t), LoopSeconds);
  Pose p;
  const float y = _paddleY - TipBelowPaddle;
  float x = 0.0f;
  // Each branch starts where the one before ends, so the hand never jumps: x is 0 until 0.35 s,
  // 1.3 at 1.25 s, -1.3 at 2.15 s and 0 again from 2.75 s.
  if (t < Right)
    x = Lerp(0.0f, Reach, Evaluate(Ease::InOutSine, Phase(t, Pressed, Right)));
  else if (t < Left)
    x = Lerp(Reach, -Reach, Evaluate(Ease::InOutSine, Phase(t, Right, Left)));
  else
    x = Lerp(-Reach, 0.0f, Evaluate(Ease::InOutSine, Phase(t, Left, Back)));
  const float press = Evaluate(Ease::OutQuad, Phase(t, 0.0f, Pressed));
  const float lift = Evaluate(Ease::OutQuad, Phase(t, Back, Lifted));
  p.Tip = Vec2{x, y + 0.2f * lift};
  p.HandScale = t < Back ? Lerp(1.2f, 1.0f, press) : Lerp(1.0f, 1.2f, lift);
  // The opacity is 0 at both ends of the loop, which hides the wrap.
  p.HandAlpha = t < Pressed ? press : 1.0f - Phase(t, Lifted, LoopSeconds);
  // The ring shows while the finger is down and swells away as it lets go.
  p.TouchAlpha = t < Back ? press : 1.0f - lift;
  p.TouchScale = t < Back ? 1.0f : Lerp(1.0f, 1.8f, lift);
  return p;
}

void LaunchHint::OnStart() {
  // A default pose would show an opaque hand at the world's origin if Draw came before the first
  // update.
  _pose = PoseAt(0.0f);
  _state = _game.CurrentGameState.Subscribe([this](GameState state) {
    if (state == GameState::Playing) Object().SetActive(false);  // launched: the hint has done its work
  });
}

void LaunchHint::OnEnable() {
  _world = GetEngine().ProjectContainer().TryResolve<RenderWorld>();
  // Without a render world the hint still runs but is not drawn.
  if (_world) _world->Register(this);
}

void LaunchHint::OnDisable() {
  if (_world) _world->Unregister(this);
  _world = nullptr;
}

void LaunchHint::OnUpdate(float dt) {
  _clock += dt;
  _pose = PoseAt(_clock);
}

void LaunchHint::Draw(IRenderer& renderer, const Camera& camera) {
  const float ppu = camera.PixelsPerUnit();
  const Vec2 tip = camera.WorldToScreen(_pose.Tip);
  if (_pose.TouchAlpha > 0.0f) {
    ImageDraw ring;
    ring.Image = TouchImage;
    const float size = TouchSize * ppu * _pose.TouchScale;
    ring.Dst = RectF{tip.x - size * 0.5f, tip.y - size * 0.5f, size, size};
    ring.Tint = Color{1.0f, 1.0f, 1.0f, _pose.TouchAlpha};
    renderer.DrawImage(ring);
  }
  if (_pose.HandAlpha > 0.0f) {
    ImageDraw hand;
    hand.Image = HandImage;
    const float size = HandSize * ppu * _pose.HandScale;
    // Offsets the picture so that its fingertip lies on the point, which also makes it scale about
    // the tip. At 128 px the corner is 52 px left of the tip and 8 px above it.
    hand.Dst = RectF{tip.x - ImageTip.x * size, tip.y - ImageTip.y * size, size, size};
    hand.Tint = Color{1.0f, 1.0f, 1.0f, _pose.HandAlpha};
    renderer.DrawImage(hand);
  }
  TextStyle style;
  style.SizePx = LineHeight * ppu;
  style.Fill = Color{1.0f, 1.0f, 1.0f, 1.0f};
  style.OutlinePx = std::max(2.0f, style.SizePx * 0.08f);
  style.Outline = Color{0.078f, 0.071f, 0.227f, 1.0f};  // the palette's dark outline
  const Vec2 line = camera.WorldToScreen({0.0f, LineY()});
  const float width = static_cast<float>(renderer.GetScreen().Width) * 0.92f;
  // The box is two text heights tall and starts one above the point, so LineY is its middle.
  renderer.DrawText(Line, RectF{line.x - width * 0.5f, line.y - style.SizePx, width, style.SizePx * 2.0f}, style);
}

}  // namespace bw
