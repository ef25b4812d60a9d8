/*
 * Covers the scene with a dark veil and fades it by tweening a group's opacity. Create builds the
 * veil and registers the fader in the scene's services; FadeIn clears it and FadeOut darkens it,
 * then runs a callback. FadeOut is one-way: once it has begun, FadeIn does nothing, so a late call
 * cannot uncover a scene that is being left.
 */
#include "game/ui/SceneFader.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tweens.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace bw {

SceneFader& SceneFader::Create(Engine& engine, Scene& scene, bool startDark) {
  GameObject& canvas = engine.CreateObject("SceneFader");
  canvas.AddComponent<UiCanvas>().SortingOrder = CanvasSortingOrder;
  GameObject& veil = engine.CreateObject("SceneFaderVeil", &canvas);
  veil.AddComponent<UiRect>().Stretch();
  auto& image = veil.AddComponent<UiImage>();
  image.Color = {0x14 / 255.0f, 0x12 / 255.0f, 0x3a / 255.0f, 1.0f};
  image.RaycastTarget = true;  // no taps while the screen is dark
  auto& group = veil.AddComponent<UiGroup>();
  group.Alpha = startDark ? 1.0f : 0.0f;
  group.BlocksRaycasts = startDark;
  auto& fader = canvas.AddComponent<SceneFader>();
  fader._group = &group;
  scene.Services().BindInstance<SceneFader>(fader);
  return fader;
}

void SceneFader::FadeIn() {
  if (_fadingOut) return;
  UiGroup* group = _group;
  // Taps pass through from the start of the fade, not from its end.
  group->BlocksRaycasts = false;
  Tweens::Fade(
      GetEngine().Tweens(), [group] { return group->Alpha; }, [group](float a) { group->Alpha = a; }, 0.0f, FadeSeconds)
      .SetLink(Object());
}

void SceneFader::FadeOut(std::function<void()> onComplete) {
  // Stored before the check, so a second call during the fade replaces the callback without
  // restarting the tween.
  _onFaded = std::move(onComplete);
  if (_fadingOut) return;
  _fadingOut = true;
  UiGroup* group = _group;
  group->BlocksRaycasts = true;
  Tweens::Fade(
      GetEngine().Tweens(), [group] { return group->Alpha; }, [group](float a) { group->Alpha = a; }, 1.0f, FadeSeconds)
      .SetLink(Object())
      .OnComplete([this] {
        // Moved to a local and the member cleared first, so the callback may set a new one or end
        // this fader's life; nothing here touches the fader after it runs.
        auto done = std::move(_onFaded);
        _onFaded = nullptr;
        if (done) done();
      });
}

}  // namespace bw
