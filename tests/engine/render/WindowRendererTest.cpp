// The renderer on a window, using SDL's dummy video driver (no display needed; SDL's software
// renderer draws into the window's own pixels): the screen is letterboxed into the window and
// drawn at the window's size, mouse points map back to device pixels, and recorded frames are
// drawn again only where they changed, with the same pixels as a frame drawn whole.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"

using namespace bw;
using namespace bw::test;

namespace {

class WindowRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
    videoReady = true;
  }
  void TearDown() override {
    renderers.clear();
    for (SDL_Window* w : windows) SDL_DestroyWindow(w);
    if (videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  SdlRenderer& Open(int w, int h, Screen screen = Screen{1080, 1920, 400}) {
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    EXPECT_NE(window, nullptr) << SDL_GetError();
    windows.push_back(window);
    renderers.push_back(SdlRenderer::CreateForWindow(window, screen, data.Data()));
    EXPECT_NE(renderers.back(), nullptr);
    return *renderers.back();
  }
  SDL_Window* Window() const { return windows.front(); }

  TempData data;
  bool videoReady = false;
  std::vector<SDL_Window*> windows;
  std::vector<std::unique_ptr<SdlRenderer>> renderers;
};

TEST_F(WindowRendererTest, LetterboxesTheScreenAndMapsWindowPointsBack) {
  struct Case {
    int W, H;
    RectF Shown;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},     // the same aspect: fills the window
      {800, 960, {130, 0, 540, 960}},   // wider: bars left and right
      {540, 1200, {0, 120, 540, 960}},  // taller: bars above and below
  };
  SdlRenderer& renderer = Open(540, 960);
  for (const Case& c : cases) {
    SDL_SetWindowSize(Window(), c.W, c.H);  // the player resizes the window
    SDL_PumpEvents();
    renderer.Clear(Black);
    renderer.Present();
    const RectF shown = renderer.ScreenRectInWindow();
    EXPECT_NEAR(shown.X, c.Shown.X, 1.0f) << c.W << "x" << c.H;
    EXPECT_NEAR(shown.Y, c.Shown.Y, 1.0f) << c.W << "x" << c.H;
    EXPECT_NEAR(shown.W, c.Shown.W, 1.0f) << c.W << "x" << c.H;
    EXPECT_NEAR(shown.H, c.Shown.H, 1.0f) << c.W << "x" << c.H;
    EXPECT_NEAR(renderer.Scale(), 0.5f, 0.01f);
    EXPECT_TRUE(NearlyEqual(renderer.WindowToScreen({shown.X, shown.Y}), Vec2{0, 0}, 2.5f));
    EXPECT_TRUE(NearlyEqual(renderer.WindowToScreen(shown.Center()), Vec2{540, 960}, 2.5f));
    EXPECT_TRUE(NearlyEqual(renderer.WindowToScreen({shown.X + shown.W, shown.Y + shown.H}), Vec2{1080, 1920}, 2.5f));
  }
}

TEST_F(WindowRendererTest, DrawsAtTheWindowsOwnSizeAndPresents) {
  SdlRenderer& renderer = Open(540, 960);
  renderer.Clear(Black);
  renderer.FillRect({100, 100, 200, 200}, Red);
  ImageDraw d;
  d.Image = "art/t/halves.svg";
  d.Dst = {500, 500, 200, 100};
  renderer.DrawImage(d);
  // The art is rasterised at the pixels it covers on the window, not at the screen's.
  EXPECT_TRUE(renderer.Textures().Contains("art/t/halves.svg", 100, 50));
  EXPECT_FALSE(renderer.Textures().Contains("art/t/halves.svg", 200, 100));
  EXPECT_TRUE(PixelIs(renderer, 150, 150, Red));
  EXPECT_TRUE(PixelIs(renderer, 650, 550, Blue));
  EXPECT_TRUE(PixelIs(renderer, 50, 50, Black));
  renderer.PushClip({0, 0, 10, 10});
  renderer.Present();  // shows the frame; drawing goes on into the window, clip and all
  renderer.FillRect({0, 0, 1080, 1920}, Green);
  EXPECT_TRUE(PixelIs(renderer, 5, 5, Green));
  EXPECT_TRUE(PixelIs(renderer, 150, 150, Red));
  renderer.PopClip();
  int w = 0, h = 0;
  EXPECT_EQ(renderer.ReadFrame(&w, &h).size(), std::size_t{540 * 960});
  EXPECT_EQ(w, 540);
  std::string error;
  EXPECT_TRUE(renderer.SavePng(data.Root() / "window.png", &error)) << error;
}

TEST_F(WindowRendererTest, AResizedWindowDrawsTheSameFrameAtItsNewSizeAndPlace) {
  SdlRenderer& renderer = Open(540, 960, Screen{540, 960, 200});
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{800, 960}, std::pair{270, 480}, std::pair{540, 960}}) {
    SDL_SetWindowSize(Window(), w, h);
    SDL_PumpEvents();
    for (int frame = 0; frame < 2; ++frame) {
      renderer.Clear(Black);
      renderer.PushClip({0, 0, 270, 960});
      renderer.FillRect({0, 0, 540, 480}, Red);
      renderer.PopClip();
      EXPECT_TRUE(PixelIs(renderer, 100, 100, Red)) << w;
      EXPECT_TRUE(PixelIs(renderer, 400, 100, Black)) << w;  // outside the clip
      EXPECT_TRUE(PixelIs(renderer, 100, 700, Black)) << w;
      renderer.Present();
    }
    EXPECT_NEAR(renderer.ScreenRectInWindow().X, (w - 540 * std::min(1.0f, h / 960.0f)) / 2.0f, 1.0f) << w;
  }
}

// A screen that changes a little from frame to frame: a backdrop, a still board, a sprite
// that moves, one that turns, a text counting up, a scrolled clip, sparks coming and going, a
// brick that breaks, a fading cover and a filling bar.
// The frame's clear and a dark backdrop over the whole 540x960 screen.
void DrawBackdrop(IRenderer& r) {
  r.Clear(Black);
  ImageDraw d;
  d.Image = "art/t/square.svg";
  d.Dst = {0, 0, 540, 960};
  d.Tint = Color{0.15f, 0.12f, 0.35f, 1.0f};
  r.DrawImage(d);
}

void DrawScene(IRenderer& r, int n) {
  DrawBackdrop(r);
  ImageDraw d;
  d.Tint = Color{1, 1, 1, 1};
  for (int i = 0; i < 12; ++i) {
    if (i == 3 && n >= 5) continue;  // broken
    d.Image = i % 2 ? "art/t/halves.svg" : "art/t/inset.svg";
    d.Dst = {20.0f + 85.0f * static_cast<float>(i % 6), 60.0f + 50.0f * static_cast<float>(i / 6), 80, 40};
    r.DrawImage(d);
  }
  d.Image = "art/t/inset.svg";
  d.Dst = {40.0f + 23.5f * static_cast<float>(n), 500.0f - 11.0f * static_cast<float>(n % 7), 33, 33};
  r.DrawImage(d);
  d.Image = "art/t/halves.svg";
  d.Dst = {380, 620, 90, 45};
  d.Rotation = 17.0f * static_cast<float>(n / 2);
  r.DrawImage(d);
  d.Rotation = 0.0f;
  TextStyle label;
  label.SizePx = 40;
  label.OutlinePx = 3;
  label.ShadowOffset = {0, 4};
  r.DrawText("Score " + std::to_string(n / 3 * 10), {20, 820, 300, 60}, label);
  r.PushClip({300, 700, 200, 100});
  for (int i = 0; i < 4; ++i)
    r.FillRect({310, 705.0f + 30.0f * static_cast<float>(i) - 7.0f * static_cast<float>(n), 180, 20},
               i % 2 ? Red : Blue);
  r.PopClip();
  for (int i = 0; i < n % 4; ++i)
    r.FillCircle({100.0f + 30.0f * static_cast<float>(i * n % 9), 300.0f + 9.0f * static_cast<float>(n)},
                 6.0f + static_cast<float>(i), Color{1, 0.8f, 0.2f, 0.8f});
  if (n >= 8 && n < 12) r.FillRect({0, 0, 540, 960}, Color{0, 0, 0, 0.1f * static_cast<float>(n - 7)});
  if (n >= 13) {  // a popup's dim fades in over everything, with the scene moving under it
    ImageDraw dim;
    dim.Image = "art/t/dim.svg";
    dim.Dst = {0, 0, 540, 960};
    dim.Tint = Color{1, 1, 1, n == 13 ? 0.5f : 1.0f};
    r.DrawImage(dim);
  }
  d.Image = "art/t/halves.svg";
  d.Dst = {20, 900, 500, 30};
  d.Fill = FillMethod::Horizontal;
  d.FillAmount = static_cast<float>(std::min(n, 10)) / 10.0f;
  r.DrawImage(d);
}

TEST_F(WindowRendererTest, FramesDrawnWhereTheyChangedMatchFramesDrawnWhole) {
  const Screen screen{540, 960, 200};
  for (const auto& [w, h] : {std::pair{270, 480}, std::pair{400, 480}, std::pair{540, 960}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SdlRenderer& changed = Open(w, h, screen);
    SdlRenderer& whole = Open(w, h, screen);
    const int frames[] = {0, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 13, 14, 15, 16, 16, 17};
    int last = -1;
    for (int n : frames) {
      SCOPED_TRACE(n);
      DrawScene(changed.FrameList(), n);
      const bool drew = changed.ShowFrame();
      EXPECT_EQ(drew, n != last) << "a frame like the one on screen is not drawn";
      const bool coverChanged = (n >= 8 && n <= 12) || n == 13 || n == 14;  // covers over the whole screen come and go
      if (drew && last >= 0 && !coverChanged) {
        EXPECT_LT(changed.LastDrawnPixels(), std::int64_t{w} * h) << "drew it all again";
      }
      DrawScene(whole.FrameList(), n);
      whole.ShowFrame(true);
      EXPECT_TRUE(changed.ReadFrame() == whole.ReadFrame());
      last = n;
    }
  }
}

// A panel and its title scaling in the way a popup opens (easing: the last sizes hold for a
// frame or two), then resting at full size.
void DrawPanel(IRenderer& r, float scale) {
  r.Clear(Black);
  ImageDraw panel;
  panel.Image = "art/t/halves.svg";
  panel.Dst = {270.0f - 200.0f * scale, 480.0f - 100.0f * scale, 400.0f * scale, 200.0f * scale};
  r.DrawImage(panel);
  TextStyle title;
  title.SizePx = 60.0f * scale;
  title.OutlinePx = 4.0f * scale;
  r.DrawText("Daily Bonus", {270.0f - 250.0f * scale, 300.0f, 500.0f * scale, 80.0f * scale}, title);
}

TEST_F(WindowRendererTest, ArtAndTextScalingInAreDrawnFromTheNearestSizeUntilTheyRest) {
  const Screen screen{540, 960, 200};
  SdlRenderer& opening = Open(270, 480, screen);
  const std::vector<float> scales = {0.5f,  0.7f,  0.85f, 0.92f, 0.92f, 0.96f, 0.96f,
                                     0.96f, 0.98f, 0.98f, 0.99f, 0.99f, 0.995f};
  for (float scale : scales) {
    DrawPanel(opening.FrameList(), scale);
    opening.ShowFrame();
  }
  // Only the first size was made, not one per frame nor one for each size that held a while.
  EXPECT_LE(opening.Textures().Rasterisations(), 2u);
  EXPECT_LE(opening.Texts().Renders(), 2u);
  for (int frame = 0; frame < 5; ++frame) {  // resting: the full size is made and drawn
    DrawPanel(opening.FrameList(), 1.0f);
    opening.ShowFrame();
  }
  SdlRenderer& fresh = Open(270, 480, screen);
  DrawPanel(fresh.FrameList(), 1.0f);
  fresh.ShowFrame(true);
  EXPECT_TRUE(opening.ReadFrame() == fresh.ReadFrame()) << "the rested panel looks as if drawn at once";
  DrawPanel(opening.FrameList(), 1.0f);
  EXPECT_FALSE(opening.ShowFrame()) << "and then stays as it is";
}

// A reward button whose glow swells and settles a device pixel at a time, as the map's do: a
// backdrop and a pill under the glow, a picture and a label over it.
void DrawGlowingButton(IRenderer& r, float glowSide, const std::string& label) {
  DrawBackdrop(r);
  ImageDraw d;
  d.Image = "art/t/halves.svg";
  d.Dst = {60, 170, 400, 60};
  d.Tint = Color{1, 1, 1, 0.8f};
  r.DrawImage(d);
  ImageDraw glow;
  glow.Image = "art/t/glow.svg";
  glow.Dst = {100.0f - glowSide * 0.5f, 200.0f - glowSide * 0.5f, glowSide, glowSide};
  glow.Ambient = true;
  r.DrawImage(glow);
  d.Image = "art/t/inset.svg";
  d.Dst = {70, 170, 60, 60};
  d.Tint = Color{1, 1, 1, 1};
  r.DrawImage(d);
  TextStyle style;
  style.SizePx = 36;
  style.OutlinePx = 3;
  r.DrawText(label, {140, 170, 300, 60}, style);
}

TEST_F(WindowRendererTest, AnAmbientGlowIsDrawnWhereItsWindowPixelsChangeAndIsToldApart) {
  data.Write("art/t/glow.svg",
             R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><defs><radialGradient id="g">)svg"
             R"svg(<stop offset="0%" stop-color="#ffd84a" stop-opacity="0.9"/><stop offset="100%")svg"
             R"svg( stop-color="#ffd84a" stop-opacity="0"/></radialGradient></defs>)svg"
             R"svg(<circle cx="50" cy="50" r="50" fill="url(#g)"/></svg>)svg");
  const Screen screen{540, 960, 200};
  SdlRenderer& changed = Open(270, 480, screen);  // a window pixel is two device pixels
  SdlRenderer& whole = Open(270, 480, screen);
  std::vector<float> burst;  // swells from 100 to 128 device pixels and settles, a pixel a step
  for (int side = 100; side < 128; ++side) burst.push_back(static_cast<float>(side));
  for (int side = 128; side > 100; --side) burst.push_back(static_cast<float>(side));
  DrawGlowingButton(changed.FrameList(), 100.0f, "Free Gold");
  ASSERT_TRUE(changed.ShowFrame());
  std::uint64_t madeAfterFirstBurst = 0;
  for (int round = 0; round < 2; ++round) {
    int drawn = 0;
    for (float side : burst) {
      SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(side));
      DrawGlowingButton(changed.FrameList(), side, "Free Gold");
      if (changed.ShowFrame()) {
        ++drawn;
        EXPECT_TRUE(changed.LastFrameAmbient());
        EXPECT_LT(changed.LastDrawnPixels(), std::int64_t{270} * 480 / 10);
      }
      DrawGlowingButton(whole.FrameList(), side, "Free Gold");
      whole.ShowFrame(true);
      EXPECT_TRUE(changed.ReadFrame() == whole.ReadFrame());
    }
    // A size the window shows alike for two device sizes is drawn once.
    EXPECT_GE(drawn, static_cast<int>(burst.size()) / 2 - 2);
    EXPECT_LE(drawn, static_cast<int>(burst.size()) / 2 + 2);
    if (round == 0) madeAfterFirstBurst = changed.Textures().Rasterisations();
  }
  EXPECT_EQ(changed.Textures().Rasterisations(), madeAfterFirstBurst) << "each size of the glow is made once";

  // Anything else that changes is not ambient, with the glow or without it.
  DrawGlowingButton(changed.FrameList(), 100.0f, "Free Gold 1/3");
  EXPECT_TRUE(changed.ShowFrame());
  EXPECT_FALSE(changed.LastFrameAmbient());
  DrawGlowingButton(changed.FrameList(), 110.0f, "Free Gold 2/3");
  EXPECT_TRUE(changed.ShowFrame());
  EXPECT_FALSE(changed.LastFrameAmbient());
  DrawGlowingButton(changed.FrameList(), 110.0f, "Free Gold 2/3");
  EXPECT_FALSE(changed.ShowFrame());
  EXPECT_FALSE(changed.LastFrameAmbient());
}

TEST_F(WindowRendererTest, AnotherArtVariantRedrawsTheFrameWhole) {
  // The same calls draw other pixels once the player picks another art variant.
  data.Write("art/variants/bold/t/halves.svg", InsetSvg);
  SdlRenderer& renderer = Open(270, 480, Screen{540, 960, 200});
  DrawScene(renderer.FrameList(), 3);
  ASSERT_TRUE(renderer.ShowFrame());
  data.MutableData().SetArtVariant("bold");
  DrawScene(renderer.FrameList(), 3);
  EXPECT_TRUE(renderer.ShowFrame());
  EXPECT_EQ(renderer.LastDrawnPixels(), std::int64_t{270} * 480);
  SdlRenderer& reference = Open(270, 480, Screen{540, 960, 200});
  DrawScene(reference.FrameList(), 3);
  reference.ShowFrame(true);
  EXPECT_TRUE(renderer.ReadFrame() == reference.ReadFrame());
}

}  // namespace
