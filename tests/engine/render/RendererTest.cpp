// The SDL renderer drawing offscreen with SDL's software renderer: real pixels, no window.

#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include "RenderTestSupport.h"
#include "engine/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"

using namespace bw;
using namespace bw::test;

namespace {

class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = SdlRenderer::CreateOffscreen(Screen{400, 400, 160}, data.Data());
    ASSERT_NE(renderer, nullptr);
    renderer->Clear(Black);
  }
  // A frame boundary: the texture cache tells steady sizes from animated ones by frames.
  void NextFrame() { renderer->Clear(Black); }
  void Image(const std::string& path, RectF dst) {
    ImageDraw d;
    d.Image = path;
    d.Dst = dst;
    renderer->DrawImage(d);
  }

  TempData data;
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(SdlRendererTest, FillRectAndCircleColourTheirPixels) {
  renderer->FillRect({10, 10, 100, 50}, Red);
  renderer->FillRect({60, 10, 100, 50}, Color{0, 0, 1, 0.5f});  // half over the red
  renderer->FillCircle({250, 250}, 50, Green);

  EXPECT_TRUE(PixelIs(*renderer, 30, 30, Red));
  EXPECT_TRUE(PixelIs(*renderer, 80, 30, Color{0.5f, 0, 0.5f, 1}));
  EXPECT_TRUE(PixelIs(*renderer, 140, 30, Color{0, 0, 0.5f, 1}));
  EXPECT_TRUE(PixelIs(*renderer, 30, 70, Black));
  EXPECT_TRUE(PixelIs(*renderer, 250, 250, Green));
  EXPECT_TRUE(PixelIs(*renderer, 250 + 46, 250, Green));
  EXPECT_TRUE(PixelIs(*renderer, 250 + 30, 250 - 30, Green));  // 42 px out
  EXPECT_TRUE(PixelIs(*renderer, 250 + 54, 250, Black));
  EXPECT_TRUE(PixelIs(*renderer, 250 + 38, 250 + 38, Black));  // 54 px out, past the edge
  // The rim is smoothed: going out from the centre, a partly covered pixel comes before black.
  int partial = 0;
  for (int x = 250 + 45; x < 250 + 55; ++x) {
    const float g = renderer->ReadPixel(x, 250).g;
    if (g > 0.1f && g < 0.9f) ++partial;
  }
  EXPECT_GE(partial, 1);
}

TEST_F(SdlRendererTest, AFrameStartsClearUnlessAnOpaqueImageCoversTheWholeScreen) {
  // The clear is left out under an opaque backdrop; nothing of the frame before may show
  // anywhere else. Probe: a pixel that only the backdrop could cover.
  struct Case {
    const char* What;
    const char* Image;
    RectF Dst;
    bool Clip;
    Color Probe;
  };
  const Case cases[] = {
      {"opaque over the screen", "art/t/square.svg", {-5, -5, 410, 410}, false, White},
      {"transparent edges", "art/t/inset.svg", {0, 0, 400, 400}, false, Black},
      {"short of the screen", "art/t/square.svg", {10, 10, 390, 390}, false, Black},
      {"clipped to a part", "art/t/square.svg", {0, 0, 400, 400}, true, Black},
      {"nothing drawn", nullptr, {}, false, Black},
  };
  for (const Case& c : cases) {
    NextFrame();
    renderer->FillRect({0, 0, 400, 400}, Red);  // the frame before
    NextFrame();
    if (c.Clip) renderer->PushClip({200, 0, 200, 400});
    if (c.Image) Image(c.Image, c.Dst);
    if (c.Clip) renderer->PopClip();
    EXPECT_TRUE(PixelIs(*renderer, 2, 2, c.Probe)) << c.What;
  }
}

TEST_F(SdlRendererTest, SvgIsRasterisedAtEachSteadySizeSoEdgesStayCrisp) {
  TextureCache& cache = renderer->Textures();
  struct Size {
    int Px, X, Y;
  };
  for (Size s : {Size{40, 20, 20}, Size{200, 150, 150}}) {
    // Twice, over two frames: a size seen for one frame only is taken for an animation.
    Image("art/t/inset.svg", {float(s.X), float(s.Y), float(s.Px), float(s.Px)});
    NextFrame();
    Image("art/t/inset.svg", {float(s.X), float(s.Y), float(s.Px), float(s.Px)});
    EXPECT_TRUE(cache.Contains("art/t/inset.svg", s.Px, s.Px)) << s.Px;
    // The inner square starts at exactly a quarter: no blurred band from scaling a raster.
    const int edge = s.X + s.Px / 4;
    const int mid = s.Y + s.Px / 2;
    EXPECT_TRUE(PixelIs(*renderer, edge - 1, mid, Black)) << s.Px;
    EXPECT_TRUE(PixelIs(*renderer, edge, mid, Green)) << s.Px;
    EXPECT_TRUE(PixelIs(*renderer, s.X + s.Px * 3 / 4 - 1, mid, Green)) << s.Px;
    EXPECT_TRUE(PixelIs(*renderer, s.X + s.Px * 3 / 4, mid, Black)) << s.Px;
    NextFrame();
  }
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_EQ(cache.Rasterisations(), 2u);
  // Drawing both again, many times, rasterises nothing more.
  for (int i = 0; i < 5; ++i) {
    Image("art/t/inset.svg", {20, 20, 40, 40});
    Image("art/t/inset.svg", {150, 150, 200, 200});
    NextFrame();
  }
  EXPECT_EQ(cache.Rasterisations(), 2u);
}

TEST_F(SdlRendererTest, AnimatedSizeReusesTheNearestRasterUntilItSettles) {
  TextureCache& cache = renderer->Textures();
  Image("art/t/square.svg", {0, 0, 100, 100});
  ASSERT_EQ(cache.Rasterisations(), 1u);
  for (int px = 60; px < 100; px += 4) {  // a scale-in: a new size every frame
    NextFrame();
    Image("art/t/square.svg", {0, 0, float(px), float(px)});
    EXPECT_TRUE(PixelIs(*renderer, px / 2, px / 2, White)) << px;  // still drawn, from the 100 px raster
  }
  EXPECT_EQ(cache.Rasterisations(), 1u);
  NextFrame();
  Image("art/t/square.svg", {0, 0, 96, 96});  // the last size again: it has settled
  EXPECT_EQ(cache.Rasterisations(), 2u);
  EXPECT_TRUE(cache.Contains("art/t/square.svg", 96, 96));
}

TEST_F(SdlRendererTest, SvgStretchesToTheDrawnRect) {
  // The 2:1 image drawn square fills the square (no letterbox inside the texture).
  Image("art/t/halves.svg", {100, 100, 100, 100});
  EXPECT_TRUE(PixelIs(*renderer, 125, 150, Red));
  EXPECT_TRUE(PixelIs(*renderer, 175, 150, Blue));
  EXPECT_TRUE(PixelIs(*renderer, 198, 198, Blue));
  EXPECT_TRUE(PixelIs(*renderer, 101, 101, Red));
  Image("art/t/sized.svg", {250, 100, 100, 200});
  EXPECT_TRUE(PixelIs(*renderer, 275, 290, Red));
  EXPECT_TRUE(PixelIs(*renderer, 325, 110, Blue));
}

TEST_F(SdlRendererTest, TintMultipliesColourAndAlpha) {
  struct Case {
    Color Tint;
    Color Expected;  // over black
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, {1, 1, 1, 1}},         {{1, 0, 0, 1}, {1, 0, 0, 1}}, {{1, 1, 1, 0.5f}, {0.5f, 0.5f, 0.5f, 1}},
      {{0, 1, 0, 0.25f}, {0, 0.25f, 0, 1}}, {{1, 1, 1, 0}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    NextFrame();
    ImageDraw d;
    d.Image = "art/t/square.svg";
    d.Dst = {50, 50, 100, 100};
    d.Tint = c.Tint;
    renderer->DrawImage(d);
    EXPECT_TRUE(PixelIs(*renderer, 100, 100, c.Expected, 0.03f)) << c.Tint.r << c.Tint.g << c.Tint.b << c.Tint.a;
  }
}

TEST_F(SdlRendererTest, FillAmountsShowTheExpectedPart) {
  // halves.svg (red | blue) at 200 x 100; probes in the drawn rect's 0..1 coordinates.
  struct Case {
    FillMethod Method;
    FillOrigin Origin;
    float Amount;
    bool FlipX;
    Vec2 Probe;
    Color Expected;  // Black: not drawn
  };
  const FillOrigin S = FillOrigin::Start, E = FillOrigin::End;
  const FillMethod H = FillMethod::Horizontal, V = FillMethod::Vertical, R = FillMethod::Radial360;
  const Case cases[] = {
      {H, S, 0.0f, false, {0.05f, 0.5f}, Black},
      {H, S, 0.25f, false, {0.2f, 0.5f}, Red},
      {H, S, 0.25f, false, {0.3f, 0.5f}, Black},
      {H, S, 0.5f, false, {0.45f, 0.5f}, Red},
      {H, S, 0.5f, false, {0.55f, 0.5f}, Black},
      {H, S, 1.0f, false, {0.95f, 0.5f}, Blue},
      {H, E, 0.25f, false, {0.8f, 0.5f}, Blue},
      {H, E, 0.25f, false, {0.7f, 0.5f}, Black},
      {H, S, 0.5f, true, {0.25f, 0.5f}, Blue},  // flipped: the left part shows the blue half
      {H, S, 0.5f, true, {0.75f, 0.5f}, Black},
      {V, S, 0.0f, false, {0.25f, 0.95f}, Black},
      {V, S, 0.25f, false, {0.25f, 0.85f}, Red},  // Start fills from the bottom
      {V, S, 0.25f, false, {0.25f, 0.65f}, Black},
      {V, S, 0.5f, false, {0.75f, 0.6f}, Blue},
      {V, S, 0.5f, false, {0.75f, 0.4f}, Black},
      {V, E, 0.25f, false, {0.75f, 0.15f}, Blue},
      {V, E, 0.25f, false, {0.75f, 0.35f}, Black},
      {V, S, 1.0f, false, {0.25f, 0.05f}, Red},
      {R, S, 0.0f, false, {0.75f, 0.25f}, Black},
      {R, S, 0.25f, false, {0.75f, 0.25f}, Blue},  // from the top, clockwise: top-right first
      {R, S, 0.25f, false, {0.25f, 0.25f}, Black},
      {R, S, 0.25f, false, {0.75f, 0.75f}, Black},
      {R, S, 0.125f, false, {0.55f, 0.1f}, Blue},
      {R, S, 0.125f, false, {0.9f, 0.4f}, Black},
      {R, S, 0.5f, false, {0.75f, 0.75f}, Blue},
      {R, S, 0.5f, false, {0.25f, 0.75f}, Black},
      {R, S, 0.75f, false, {0.25f, 0.75f}, Red},
      {R, S, 0.75f, false, {0.25f, 0.25f}, Black},
      {R, E, 0.25f, false, {0.25f, 0.25f}, Red},  // counter-clockwise: top-left first
      {R, E, 0.25f, false, {0.75f, 0.25f}, Black},
      {R, S, 0.25f, true, {0.75f, 0.25f}, Red},  // flipped image, same sweep
      {R, S, 1.0f, false, {0.25f, 0.25f}, Red},
  };
  const RectF dst{100, 100, 200, 100};
  for (const Case& c : cases) {
    NextFrame();
    ImageDraw d;
    d.Image = "art/t/halves.svg";
    d.Dst = dst;
    d.Fill = c.Method;
    d.Origin = c.Origin;
    d.FillAmount = c.Amount;
    d.FlipX = c.FlipX;
    renderer->DrawImage(d);
    const int x = static_cast<int>(dst.X + c.Probe.x * dst.W), y = static_cast<int>(dst.Y + c.Probe.y * dst.H);
    EXPECT_TRUE(PixelIs(*renderer, x, y, c.Expected))
        << "method " << int(c.Method) << " origin " << int(c.Origin) << " amount " << c.Amount << " flip " << c.FlipX;
  }
}

TEST_F(SdlRendererTest, RadialFillCarriesTheTint) {
  ImageDraw d;
  d.Image = "art/t/square.svg";
  d.Dst = {100, 100, 100, 100};
  d.Fill = FillMethod::Radial360;
  d.FillAmount = 0.5f;
  d.Tint = {0, 1, 0, 0.5f};
  renderer->DrawImage(d);
  EXPECT_TRUE(PixelIs(*renderer, 175, 150, Color{0, 0.5f, 0, 1}, 0.03f));
  EXPECT_TRUE(PixelIs(*renderer, 125, 150, Black));
}

TEST_F(SdlRendererTest, RotationTurnsClockwiseAboutThePivot) {
  // halves.svg at 160 x 80 with its pivot at the left middle, (150, 190) on screen.
  struct Case {
    float Degrees;
    Vec2 RedAt, BlueAt, EmptyAt;
  };
  const Case cases[] = {
      {0, {190, 190}, {270, 190}, {150, 260}},
      {90, {150, 230}, {150, 310}, {270, 190}},  // points down
      {-90, {150, 150}, {150, 70}, {270, 190}},  // points up
      {180, {110, 190}, {30, 190}, {270, 190}},  // points left
  };
  for (const Case& c : cases) {
    NextFrame();
    ImageDraw d;
    d.Image = "art/t/halves.svg";
    d.Dst = {150, 150, 160, 80};
    d.Pivot = {0.0f, 0.5f};
    d.Rotation = c.Degrees;
    renderer->DrawImage(d);
    EXPECT_TRUE(PixelIs(*renderer, int(c.RedAt.x), int(c.RedAt.y), Red, 0.05f)) << c.Degrees;
    EXPECT_TRUE(PixelIs(*renderer, int(c.BlueAt.x), int(c.BlueAt.y), Blue, 0.05f)) << c.Degrees;
    EXPECT_TRUE(PixelIs(*renderer, int(c.EmptyAt.x), int(c.EmptyAt.y), Black)) << c.Degrees;
  }
}

TEST_F(SdlRendererTest, ClipsNestAndAnEmptyClipDrawsNothing) {
  renderer->PushClip({0, 0, 100, 100});
  renderer->FillRect({0, 0, 400, 400}, Red);
  EXPECT_TRUE(PixelIs(*renderer, 50, 50, Red));
  EXPECT_TRUE(PixelIs(*renderer, 150, 50, Black));

  renderer->PushClip({50, 50, 100, 100});  // intersects to 50..100
  renderer->FillRect({0, 0, 400, 400}, Blue);
  EXPECT_TRUE(PixelIs(*renderer, 75, 75, Blue));
  EXPECT_TRUE(PixelIs(*renderer, 25, 25, Red));
  EXPECT_TRUE(PixelIs(*renderer, 120, 120, Black));

  renderer->PushClip({300, 300, 50, 50});  // disjoint: nothing may be drawn, not everything
  renderer->FillRect({0, 0, 400, 400}, Green);
  renderer->FillCircle({200, 200}, 150, Green);
  Image("art/t/square.svg", {0, 0, 400, 400});
  EXPECT_TRUE(PixelIs(*renderer, 75, 75, Blue));
  EXPECT_TRUE(PixelIs(*renderer, 320, 320, Black));

  renderer->PopClip();
  renderer->PopClip();
  renderer->FillRect({0, 0, 400, 400}, Color{1, 1, 1, 0.5f});
  EXPECT_TRUE(PixelIs(*renderer, 150, 50, Black));  // still inside the first clip only
  EXPECT_TRUE(PixelIs(*renderer, 75, 75, Color{0.5f, 0.5f, 1, 1}, 0.03f));
  renderer->PopClip();
  renderer->FillRect({0, 0, 400, 400}, Green);
  EXPECT_TRUE(PixelIs(*renderer, 350, 350, Green));
}

TEST_F(SdlRendererTest, MissingOrBrokenImageLogsOnceAndDrawsNothing) {
  for (const char* path : {"art/t/nothing-here.svg", "art/t/broken.svg", "../outside.svg"}) {
    Log::ScopedCapture cap;
    for (int i = 0; i < 3; ++i) {
      Image(path, {0, 0, 400, 400});
      NextFrame();
      Image(path, {0, 0, 200, 200});
    }
    int lines = 0;
    for (const std::string& line : cap.Lines())
      if (line.find(path) != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << path;
    EXPECT_TRUE(PixelIs(*renderer, 100, 100, Black)) << path;
    EXPECT_TRUE(PixelIs(*renderer, 5, 5, Black)) << path;  // no placeholder either
  }
}

TEST_F(SdlRendererTest, SavePngWritesTheFrameAndPngImagesDrawScaled) {
  renderer->FillRect({0, 0, 200, 400}, Red);
  renderer->FillRect({200, 0, 200, 400}, Blue);
  const auto file = data.Root() / "art" / "shot" / "frame.png";  // the folder does not exist yet
  std::string error;
  ASSERT_TRUE(renderer->SavePng(file, &error)) << error;

  SDL_Surface* back = IMG_Load(file.string().c_str());
  ASSERT_NE(back, nullptr) << IMG_GetError();
  EXPECT_EQ(back->w, 400);
  EXPECT_EQ(back->h, 400);
  SDL_FreeSurface(back);

  // The saved frame drawn back as a PNG image, at a quarter of its size.
  NextFrame();
  Image("art/shot/frame.png", {100, 100, 100, 100});
  EXPECT_TRUE(PixelIs(*renderer, 120, 150, Red, 0.05f));
  EXPECT_TRUE(PixelIs(*renderer, 180, 150, Blue, 0.05f));
  EXPECT_TRUE(PixelIs(*renderer, 90, 150, Black));

  EXPECT_FALSE(renderer->SavePng("/proc/no/such/place.png", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(SdlRendererTest, TextureCacheDropsTheLeastRecentlyUsedBeyondItsBudget) {
  TextureCache& cache = renderer->Textures();
  cache.SetBudgetBytes(2 * 100 * 100 * 4 + 16);  // room for two 100 x 100 textures
  ASSERT_NE(cache.GetExact("art/t/square.svg", 100, 100), nullptr);
  NextFrame();
  ASSERT_NE(cache.GetExact("art/t/inset.svg", 100, 100), nullptr);
  NextFrame();
  ASSERT_NE(cache.GetExact("art/t/square.svg", 100, 100), nullptr);  // now the most recent
  NextFrame();
  ASSERT_NE(cache.GetExact("art/t/halves.svg", 100, 100), nullptr);
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_LE(cache.Bytes(), cache.BudgetBytes());
  EXPECT_TRUE(cache.Contains("art/t/square.svg", 100, 100));
  EXPECT_FALSE(cache.Contains("art/t/inset.svg", 100, 100));
  EXPECT_TRUE(cache.Contains("art/t/halves.svg", 100, 100));
  // An evicted size comes back when drawn again.
  NextFrame();
  Image("art/t/inset.svg", {0, 0, 100, 100});
  EXPECT_TRUE(PixelIs(*renderer, 50, 50, Green));
  // What a frame draws stays until the frame is over, even beyond the budget.
  NextFrame();
  for (const char* path : {"art/t/square.svg", "art/t/inset.svg", "art/t/halves.svg"})
    ASSERT_NE(cache.GetExact(path, 100, 100), nullptr);
  EXPECT_EQ(cache.Count(), 3u);
  NextFrame();
  ASSERT_NE(cache.GetExact("art/t/square.svg", 100, 100), nullptr);
  EXPECT_LE(cache.Bytes(), cache.BudgetBytes());
}

TEST_F(SdlRendererTest, TextureCacheDropsArtLeftUndrawnAndRasterisesItAgain) {
  TextureCache& cache = renderer->Textures();
  Image("art/t/inset.svg", {0, 0, 100, 100});  // a screen left behind (drawn in two frames)
  NextFrame();
  Image("art/t/inset.svg", {0, 0, 100, 100});
  Image("art/t/halves.svg", {0, 0, 60, 60});  // a size an animation passed through (one frame)
  // A large picture of a screen left behind, drawn in two frames: beyond the idle budget.
  const int big = 600;
  static_assert(std::size_t{600} * 600 * 4 > TextureCache::IdleBudgetBytes);
  ASSERT_NE(cache.GetExact("art/t/halves.svg", big, big), nullptr);
  NextFrame();
  ASSERT_NE(cache.GetExact("art/t/halves.svg", big, big), nullptr);
  auto drawFrames = [&](std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) {
      NextFrame();
      Image("art/t/square.svg", {0, 0, 100, 100});  // the screen on show
    }
  };
  drawFrames(TextureCache::LeftBehindFrames - 1);
  EXPECT_TRUE(cache.Contains("art/t/halves.svg", 60, 60));
  EXPECT_TRUE(cache.Contains("art/t/halves.svg", big, big));
  drawFrames(8);  // idle caches are looked at every few frames
  EXPECT_FALSE(cache.Contains("art/t/halves.svg", 60, 60));
  EXPECT_FALSE(cache.Contains("art/t/halves.svg", big, big));
  EXPECT_TRUE(cache.Contains("art/t/inset.svg", 100, 100));
  drawFrames(TextureCache::IdleFrames - TextureCache::LeftBehindFrames - 16);
  EXPECT_TRUE(cache.Contains("art/t/inset.svg", 100, 100));  // small and not idle for long: kept
  drawFrames(24);
  EXPECT_FALSE(cache.Contains("art/t/inset.svg", 100, 100));
  EXPECT_TRUE(cache.Contains("art/t/square.svg", 100, 100));
  EXPECT_EQ(cache.Bytes(), std::size_t{100 * 100 * 4});

  const std::uint64_t before = cache.Rasterisations();
  NextFrame();
  Image("art/t/inset.svg", {0, 0, 100, 100});
  EXPECT_EQ(cache.Rasterisations(), before + 1);
  EXPECT_TRUE(PixelIs(*renderer, 50, 50, Green));
}

}  // namespace

namespace {

TEST_F(SdlRendererTest, OnlyArtOfOneColourAllOverIsTakenForFlat) {
  const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="16" height="16">)";
  struct Case {
    const char* Body;
    bool Flat;
  };
  const Case cases[] = {
      {R"(<rect x="0" y="0" width="16" height="16" fill="#0b0a24" fill-opacity="0.72"/>)", true},
      {R"(<!-- a note --><rect width="16" height="16" fill="#ffffff"/>)", true},
      {R"(<rect width="16" height="16" rx="3" fill="#ffffff"/>)", false},  // rounded corners
      {R"(<rect width="16" height="16" fill="#ffffff" stroke="#000000"/>)", false},
      {R"(<rect x="1" width="15" height="16" fill="#ffffff"/>)", false},  // leaves an edge
      {R"(<rect width="16" height="15" fill="#ffffff"/>)", false},
      {R"svg(<rect width="16" height="16" fill="url(#g)"/>)svg", false},  // a gradient
      {R"(<rect width="16" height="16" fill="#ffffff"/><rect width="8" height="8" fill="#000000"/>)", false},
      {R"svg(<rect width="16" height="16" fill="#ffffff" transform="rotate(10)"/>)svg", false},
      {R"(<g><rect width="16" height="16" fill="#ffffff"/></g>)", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = "art/t/flat" + std::to_string(n++) + ".svg";
    data.Write(path, head + c.Body + "</svg>");
    EXPECT_EQ(renderer->Textures().IsFlat(path), c.Flat) << c.Body;
  }
  data.Write("art/t/offset.svg",
             R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="2 0 16 16"><rect width="16" height="16"/></svg>)");
  EXPECT_FALSE(renderer->Textures().IsFlat("art/t/offset.svg"));
  EXPECT_FALSE(renderer->Textures().IsFlat("art/t/broken.svg"));
  EXPECT_FALSE(renderer->Textures().IsFlat("art/t/missing.svg"));
}

// The same dim with an empty group after it: not taken for flat, so rasterised whole.
TEST_F(SdlRendererTest, AFlatDimOverTheScreenBlendsAsItsWholeRasterWithoutHoldingIt) {
  std::string whole(DimSvg);
  whole.insert(whole.rfind("</svg>"), "<g/>");
  data.Write("art/t/dim_whole.svg", whole);
  auto drawWith = [&](const char* dim, float alpha) {
    renderer->Clear(Black);
    for (int i = 0; i < 8; ++i)  // something under it in every colour
      Image(i % 2 ? "art/t/halves.svg" : "art/t/inset.svg",
            {float(i * 47 % 300), float(i * 53), 130, 90 + float(i * 7)});
    ImageDraw d;
    d.Image = dim;
    d.Dst = {0, 3, 400, 391};  // rows that do not fill the last strip
    d.Tint = Color{1, 1, 1, alpha};
    renderer->DrawImage(d);
    return renderer->ReadFrame();
  };
  for (float alpha : {1.0f, 0.55f}) {
    EXPECT_TRUE(drawWith("art/t/dim.svg", alpha) == drawWith("art/t/dim_whole.svg", alpha)) << alpha;
  }
  EXPECT_FALSE(renderer->Textures().Contains("art/t/dim.svg", 400, 391));
  EXPECT_TRUE(renderer->Textures().Contains("art/t/dim_whole.svg", 400, 391));
}

TEST_F(SdlRendererTest, TheNextScreensArtTakesThePlaceOfTheScreenLeftBehind) {
  TextureCache& cache = renderer->Textures();
  const std::size_t big = std::size_t{300} * 300 * 4;
  for (int frame = 0; frame < 2; ++frame) {  // the map: its backdrop and a button
    NextFrame();
    Image("art/t/halves.svg", {0, 0, 300, 300});
    Image("art/t/inset.svg", {0, 0, 50, 50});
  }
  renderer->LeaveScreen();
  NextFrame();  // the level: its own backdrop, and the same button
  Image("art/t/inset.svg", {0, 0, 50, 50});
  const std::uint64_t before = cache.Rasterisations();
  Image("art/t/square.svg", {0, 0, 290, 300});
  EXPECT_EQ(cache.Rasterisations(), before + 1);
  EXPECT_FALSE(cache.Contains("art/t/halves.svg", 300, 300)) << "let go before the next one was made";
  EXPECT_TRUE(cache.Contains("art/t/inset.svg", 50, 50)) << "drawn on both screens";
  EXPECT_LE(cache.Bytes(), big);
  EXPECT_TRUE(PixelIs(*renderer, 10, 10, White));
  // Coming back rasterises it again, the same.
  renderer->LeaveScreen();
  NextFrame();
  Image("art/t/halves.svg", {0, 0, 300, 300});
  EXPECT_TRUE(PixelIs(*renderer, 10, 10, Red));
  EXPECT_FALSE(cache.Contains("art/t/square.svg", 290, 300));
}

TEST_F(SdlRendererTest, WhereEarlierSizesGoANewSizeLetsTheLargeOnesUndrawnGo) {
  TextureCache& cache = renderer->Textures();
  cache.SetLetsEarlierSizesGo(true);
  auto settle = [&](const char* path, float w, float h, int frames = 2) {
    for (int i = 0; i < frames; ++i) {
      NextFrame();
      Image(path, {0, 0, w, h});
      Image("art/t/inset.svg", {0, 0, 20, 20});  // another image, drawn all along
    }
  };
  settle("art/t/halves.svg", 240, 200);  // a popup settled at a size, then at the next
  settle("art/t/halves.svg", 241, 201);
  EXPECT_FALSE(cache.Contains("art/t/halves.svg", 240, 200));
  EXPECT_TRUE(cache.Contains("art/t/halves.svg", 241, 201));
  settle("art/t/square.svg", 60, 60);  // small: kept for an animation coming back to it
  settle("art/t/square.svg", 61, 61);
  EXPECT_TRUE(cache.Contains("art/t/square.svg", 60, 60));
  // Two sizes drawn in one frame both stay.
  NextFrame();
  Image("art/t/halves.svg", {0, 0, 241, 201});
  Image("art/t/halves.svg", {0, 0, 300, 250});
  EXPECT_TRUE(cache.Contains("art/t/halves.svg", 241, 201));
  EXPECT_TRUE(cache.Contains("art/t/halves.svg", 300, 250));
  // A size drawn in one frame only goes soon after, not half a second later.
  for (std::uint64_t i = 0; i < TextureCache::PassingFrames + 8; ++i) settle("art/t/square.svg", 61, 61, 1);
  EXPECT_FALSE(cache.Contains("art/t/halves.svg", 300, 250));
  EXPECT_TRUE(cache.Contains("art/t/halves.svg", 241, 201));  // drawn in several frames: kept for now
}

}  // namespace
