// The renderer on a window, using SDL's dummy video driver (no display needed): the screen
// is letterboxed into the window and mouse points map back to device pixels.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <utility>

#include "RenderTestSupport.h"
#include "engine/render/SdlRenderer.h"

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
    renderer.reset();
    if (window) SDL_DestroyWindow(window);
    if (videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  void Open(int w, int h, Screen screen = Screen{1080, 1920, 400}) {
    window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    renderer = SdlRenderer::CreateForWindow(window, screen, data.Data());
    ASSERT_NE(renderer, nullptr);
  }

  TempData data;
  bool videoReady = false;
  SDL_Window* window = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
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
  Open(540, 960);
  for (const Case& c : cases) {
    SDL_SetWindowSize(window, c.W, c.H);  // the player resizes the window
    SDL_PumpEvents();
    renderer->Clear(Black);
    renderer->Present();
    const RectF shown = renderer->ScreenRectInWindow();
    EXPECT_NEAR(shown.X, c.Shown.X, 1.0f) << c.W << "x" << c.H;
    EXPECT_NEAR(shown.Y, c.Shown.Y, 1.0f) << c.W << "x" << c.H;
    EXPECT_NEAR(shown.W, c.Shown.W, 1.0f) << c.W << "x" << c.H;
    EXPECT_NEAR(shown.H, c.Shown.H, 1.0f) << c.W << "x" << c.H;
    EXPECT_TRUE(NearlyEqual(renderer->WindowToScreen({shown.X, shown.Y}), Vec2{0, 0}, 2.5f));
    EXPECT_TRUE(NearlyEqual(renderer->WindowToScreen(shown.Center()), Vec2{540, 960}, 2.5f));
    EXPECT_TRUE(NearlyEqual(renderer->WindowToScreen({shown.X + shown.W, shown.Y + shown.H}), Vec2{1080, 1920}, 2.5f));
  }
}

TEST_F(WindowRendererTest, DrawsIntoTheScreenTextureAndPresents) {
  Open(540, 960);
  renderer->Clear(Black);
  renderer->FillRect({100, 100, 200, 200}, Red);
  ImageDraw d;
  d.Image = "art/t/halves.svg";
  d.Dst = {500, 500, 200, 100};
  renderer->DrawImage(d);
  EXPECT_TRUE(PixelIs(*renderer, 150, 150, Red));
  EXPECT_TRUE(PixelIs(*renderer, 650, 550, Blue));
  EXPECT_TRUE(PixelIs(*renderer, 50, 50, Black));
  renderer->PushClip({0, 0, 10, 10});
  renderer->Present();  // shows the frame; drawing goes on into the screen texture, clip and all
  renderer->FillRect({0, 0, 1080, 1920}, Green);
  EXPECT_TRUE(PixelIs(*renderer, 5, 5, Green));
  EXPECT_TRUE(PixelIs(*renderer, 150, 150, Red));
  renderer->PopClip();
  std::string error;
  EXPECT_TRUE(renderer->SavePng(data.Root() / "window.png", &error)) << error;
}

TEST_F(WindowRendererTest, AWindowOfTheScreensSizeAndALetterboxedOneShowTheSameFrame) {
  // The screen's own size is drawn into the window directly, other sizes through the screen
  // texture; a resize switches between the two from the next frame on.
  Open(540, 960, Screen{540, 960, 200});
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{800, 960}, std::pair{540, 960}}) {
    SDL_SetWindowSize(window, w, h);
    SDL_PumpEvents();
    for (int frame = 0; frame < 2; ++frame) {
      renderer->Clear(Black);
      renderer->PushClip({0, 0, 270, 960});
      renderer->FillRect({0, 0, 540, 480}, Red);
      renderer->PopClip();
      EXPECT_TRUE(PixelIs(*renderer, 100, 100, Red)) << w;
      EXPECT_TRUE(PixelIs(*renderer, 400, 100, Black)) << w;  // outside the clip
      EXPECT_TRUE(PixelIs(*renderer, 100, 700, Black)) << w;
      renderer->Present();
    }
    EXPECT_NEAR(renderer->ScreenRectInWindow().X, (w - 540) / 2.0f, 1.0f) << w;
  }
}

}  // namespace
