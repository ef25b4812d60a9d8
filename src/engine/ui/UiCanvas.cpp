/*
 * Converts between the device screen and a canvas measured in reference units, and keeps the
 * canvas registered with UiSystem while it is enabled. The scale is computed from the current
 * Screen on each call, so nothing has to be refreshed when the screen changes.
 */
#include "engine/ui/UiCanvas.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace bw {

float UiCanvas::ComputeScale(const Screen& screen, Vec2 reference, float matchWidthOrHeight) {
  // Falling back to 1 keeps the logarithms finite and the divisions by the scale in Size and
  // RootPose valid.
  if (reference.x <= 0.0f || reference.y <= 0.0f || screen.Width <= 0 || screen.Height <= 0) return 1.0f;
  const float byWidth = std::log2(static_cast<float>(screen.Width) / reference.x);
  const float byHeight = std::log2(static_cast<float>(screen.Height) / reference.y);
  // Blending logarithms gives a geometric mean: 1536x2048 on 1080x1920 at match 0.5 gives about
  // 1.23, from 1.42 and 1.07.
  return std::exp2(Lerp(byWidth, byHeight, Clamp01(matchWidthOrHeight)));
}

Screen UiCanvas::DeviceScreen() const {
  if (const Screen* s = GetEngine().ProjectContainer().TryResolve<Screen>()) return *s;
  return Screen{};
}

float UiCanvas::ScaleFactor() const { return ComputeScale(DeviceScreen(), ReferenceResolution, MatchWidthOrHeight); }

Vec2 UiCanvas::Size() const {
  const Screen s = DeviceScreen();
  const float k = ScaleFactor();
  return {static_cast<float>(s.Width) / k, static_cast<float>(s.Height) / k};
}

UiPose UiCanvas::RootPose() const {
  const Screen s = DeviceScreen();
  UiPose pose;
  pose.Scale = ComputeScale(s, ReferenceResolution, MatchWidthOrHeight);
  pose.ScreenHeight = static_cast<float>(s.Height);
  pose.W = static_cast<float>(s.Width) / pose.Scale;
  pose.H = static_cast<float>(s.Height) / pose.Scale;
  return pose;
}

void UiCanvas::OnEnable() {
  UiSystem* system = GetEngine().ProjectContainer().TryResolve<UiSystem>();
  if (!system) return;  // a bare engine (some tests): nothing draws or routes it
  _system = system;
  _systemAlive = system->Token().Weak();
  system->Register(*this);
}

void UiCanvas::OnDisable() {
  // The system may be destroyed before the canvas; the expired token then keeps the stale pointer
  // from being used.
  if (_system && !_systemAlive.expired()) _system->Unregister(*this);
  _system = nullptr;
  _systemAlive.reset();
}

}  // namespace bw
