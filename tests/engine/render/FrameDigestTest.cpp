// The digest that lets the window skip frames that look like the one on screen: the same
// calls give the same digest, and any change that shows (a fill, a tint, a text, a place, the
// order) gives another, or the window would keep showing a stale frame.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/FrameDigest.h"

namespace bw {
namespace {

class NoDraw final : public IRenderer {
 public:
  const Screen& GetScreen() const override { return _screen; }
  void Clear(Color) override {}
  void FillRect(const RectF&, Color) override {}
  void DrawImage(const ImageDraw&) override {}
  void DrawText(std::string_view, const RectF&, const TextStyle&) override {}
  Vec2 MeasureText(std::string_view text, const TextStyle&, float) override {
    return {static_cast<float>(text.size()) * 10.0f, 20.0f};
  }
  void PushClip(const RectF&) override {}
  void PopClip() override {}
  void FillCircle(Vec2, float, Color) override {}

 private:
  Screen _screen;
};

ImageDraw Bar() {
  ImageDraw d;
  d.Image = "art/ui/slider_fill.svg";
  d.Dst = {100, 1500, 760, 57};
  d.Fill = FillMethod::Horizontal;
  d.FillAmount = 0.5f;
  return d;
}

std::uint64_t DigestOf(const std::function<void(IRenderer&)>& frame) {
  NoDraw measurer;
  FrameDigest digest(measurer);
  frame(digest);
  return digest.Value();
}

TEST(FrameDigestTest, SameCallsSameDigestAnyVisibleChangeAnother) {
  const TextStyle style;
  auto base = [&](IRenderer& r) {
    r.Clear({0, 0, 0, 1});
    r.DrawImage(Bar());
    r.DrawText("49%", {700, 1440, 200, 60}, style);
    r.FillCircle({10, 10}, 5, {1, 1, 1, 1});
  };
  EXPECT_EQ(DigestOf(base), DigestOf(base));

  std::vector<std::function<void(ImageDraw&)>> imageChanges = {
      [](ImageDraw& d) { d.FillAmount = 0.51f; },
      [](ImageDraw& d) { d.Dst.X += 1; },
      [](ImageDraw& d) { d.Tint.a = 0.5f; },
      [](ImageDraw& d) { d.Image = "art/ui/slider_track.svg"; },
      [](ImageDraw& d) { d.Rotation = 3; },
      [](ImageDraw& d) { d.FlipX = true; },
      [](ImageDraw& d) { d.Origin = FillOrigin::End; },
  };
  for (std::size_t i = 0; i < imageChanges.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(DigestOf(base), DigestOf([&](IRenderer& r) {
                r.Clear({0, 0, 0, 1});
                ImageDraw d = Bar();
                imageChanges[i](d);
                r.DrawImage(d);
                r.DrawText("49%", {700, 1440, 200, 60}, style);
                r.FillCircle({10, 10}, 5, {1, 1, 1, 1});
              }));
  }
  EXPECT_NE(DigestOf(base), DigestOf([&](IRenderer& r) {
              r.Clear({0, 0, 0, 1});
              r.DrawImage(Bar());
              r.DrawText("50%", {700, 1440, 200, 60}, style);
              r.FillCircle({10, 10}, 5, {1, 1, 1, 1});
            }));
  EXPECT_NE(DigestOf(base), DigestOf([&](IRenderer& r) {  // the same calls in another order
              r.Clear({0, 0, 0, 1});
              r.DrawText("49%", {700, 1440, 200, 60}, style);
              r.DrawImage(Bar());
              r.FillCircle({10, 10}, 5, {1, 1, 1, 1});
            }));
  EXPECT_NE(DigestOf(base), DigestOf([&](IRenderer& r) {  // a particle moved
              r.Clear({0, 0, 0, 1});
              r.DrawImage(Bar());
              r.DrawText("49%", {700, 1440, 200, 60}, style);
              r.FillCircle({10, 11}, 5, {1, 1, 1, 1});
            }));
}

}  // namespace
}  // namespace bw
