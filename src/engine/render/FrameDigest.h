#pragma once
// A renderer that draws nothing: it sums up every drawing call of a frame into one number.
// Two frames with the same digest look the same, so a window can skip drawing and showing a
// frame that would not change a pixel (idle screens then cost almost nothing). Text sizes
// are measured by the real renderer, so layouts come out as they will be drawn.
//
//   FrameDigest digest(renderer);
//   app.Draw(digest);
//   if (digest.Value() != lastShown) { app.Draw(renderer); renderer.Present(); }

#include <cstdint>
#include <string_view>

#include "engine/render/IRenderer.h"
#include "engine/render/WordHash.h"

namespace bw {

class FrameDigest final : public IRenderer {
 public:
  explicit FrameDigest(IRenderer& measurer) : _measurer(measurer) {}

  std::uint64_t Value() const { return _hash; }

  const Screen& GetScreen() const override { return _measurer.GetScreen(); }
  void Clear(Color color) override;
  void FillRect(const RectF& rect, Color color) override;
  void DrawImage(const ImageDraw& draw) override;
  void DrawText(std::string_view utf8, const RectF& box, const TextStyle& style) override;
  Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float wrapWidth = 0.0f) override {
    return _measurer.MeasureText(utf8, style, wrapWidth);
  }
  void PushClip(const RectF& rect) override;
  void PopClip() override;
  void FillCircle(Vec2 center, float radius, Color color) override;

 private:
  void Add(const void* bytes, std::size_t size);
  void Add(float v) { Add(&v, sizeof v); }
  void Add(int v) { Add(&v, sizeof v); }
  void Add(bool v) { Add(static_cast<int>(v)); }
  void Add(Vec2 v) { Add(v.x), Add(v.y); }
  void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
  void Add(const RectF& r);
  void Add(std::string_view text);

  IRenderer& _measurer;
  std::uint64_t _hash = wordhash::Seed;
};

}  // namespace bw
