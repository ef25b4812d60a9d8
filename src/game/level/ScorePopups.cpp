/*
 * Keeps a pool of score texts, ages them each update and draws the active ones. PlayTextScore
 * claims an idle slot, OnUpdate moves it through rise and shrink and then frees it, and Draw only
 * reads the result. Drawing needs the registration made in OnEnable and undone in OnDisable.
 */
#include "game/level/ScorePopups.h"

#include <string>

#include "engine/Easing.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderWorld.h"

namespace bw {

void ScorePopups::PlayTextScore(Vec2 worldPosition, int score) {
  Text* text = nullptr;
  for (auto& t : _texts)
    if (!t.Active) {
      text = &t;
      break;
    }
  if (!text) {
    if (_texts.size() >= MaxShown) return;  // a chain breaking hundreds at once shows the first
    // Growing may move the whole vector, so the pointer is taken only after the new slot exists.
    text = &_texts.emplace_back();
  }
  text->Active = true;
  text->Value = std::to_string(score);
  text->Start = worldPosition;
  text->Position = worldPosition;
  text->Age = 0.0f;
  text->Scale = 1.0f;
}

int ScorePopups::ActiveCount() const {
  int n = 0;
  for (const auto& t : _texts) n += t.Active ? 1 : 0;
  return n;
}

void ScorePopups::OnUpdate(float dt) {
  for (auto& t : _texts) {
    if (!t.Active) continue;
    t.Age += dt;
    if (t.Age < RiseTime) {
      t.Position = t.Start + Vec2{0.0f, Rise * (t.Age / RiseTime)};  // constant speed
      t.Scale = 1.0f;
    } else if (t.Age < RiseTime + ShrinkTime) {
      t.Position = t.Start + Vec2{0.0f, Rise};
      // At age 1.15 the shrink is half done; OutQuad gives 0.75, so the scale is 0.25.
      t.Scale = 1.0f - Evaluate(Ease::OutQuad, (t.Age - RiseTime) / ShrinkTime);
    } else {
      t.Active = false;  // back in the pool, at full scale for its next use
      t.Scale = 1.0f;
    }
  }
}

void ScorePopups::OnEnable() {
  _world = GetEngine().ProjectContainer().TryResolve<RenderWorld>();
  if (_world) _world->Register(this);
}

void ScorePopups::OnDisable() {
  if (_world) _world->Unregister(this);
  _world = nullptr;
}

void ScorePopups::Draw(IRenderer& renderer, const Camera& camera) {
  const float ppu = camera.PixelsPerUnit();
  for (const auto& t : _texts) {
    if (!t.Active || t.Scale <= 0.0f) continue;
    const Vec2 c = camera.WorldToScreen(t.Position);
    TextStyle style;
    style.SizePx = TextHeight * ppu * t.Scale;
    style.Fill = Color{1.0f, 1.0f, 1.0f, 1.0f};
    style.OutlinePx = 2.0f * t.Scale;
    style.Outline = Color{0.078f, 0.071f, 0.227f, 1.0f};  // the palette's dark outline
    // The box is centred on the point, four text heights wide and two high: a 28 px text gets 112
    // x 56 px.
    const float w = style.SizePx * 4.0f;
    renderer.DrawText(t.Value, RectF{c.x - w * 0.5f, c.y - style.SizePx, w, style.SizePx * 2.0f}, style);
  }
}

}  // namespace bw
