#pragma once
// The fade between screens: a dark veil over everything that clears when a screen opens
// (FadeIn) and darkens before the next one loads (FadeOut, then the callback). One per scene,
// on its own canvas above every other, bound in the scene's container.
//
//   fader.FadeOut([&engine] { engine.LoadScene("Map"); });

#include <functional>

#include "engine/Component.h"

namespace bw {

class Engine;
class Scene;
class UiGroup;

class SceneFader final : public Component {
 public:
  static constexpr int CanvasSortingOrder = 1000;
  static constexpr float FadeSeconds = 0.3f;

  // Makes the fader of the scene (starting dark when startDark) and binds it in the
  // scene's container.
  static SceneFader& Create(Engine& engine, Scene& scene, bool startDark = true);

  void FadeIn();
  // Darkens, then calls onComplete once (also when a fade-out is already running: the
  // latest callback wins, so a double tap cannot load two scenes).
  void FadeOut(std::function<void()> onComplete);
  bool IsFadingOut() const { return _fadingOut; }

 private:
  UiGroup* _group = nullptr;
  bool _fadingOut = false;
  std::function<void()> _onFaded;
};

}  // namespace bw
