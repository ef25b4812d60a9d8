// The widget gallery drawn headless, on a phone and a tablet: every widget is where the UI
// reports it and shows the colour it was given (pixels, not golden images).

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/render/SdlRenderer.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GameApp.h"

using namespace bw;

namespace {

struct ScreenCase {
  const char* Name;
  Screen DeviceScreen;
};

class GalleryScreenshot : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() / ("bw-gallery-" + std::to_string(::getpid()) + GetParam().Name);
    GameAppOptions o;
    o.SaveDir = _dir;
    o.StartScene = "gallery";
    o.DeviceScreen = GetParam().DeviceScreen;
    _app = std::make_unique<GameApp>(std::move(o));
    for (int i = 0; i < 30; ++i) _app->GetEngine().Frame(1.0f / 60.0f);
    _renderer = SdlRenderer::CreateOffscreen(_app->GetScreen(), _app->Data());
    ASSERT_NE(_renderer, nullptr);
    _app->Draw(*_renderer);
  }
  void TearDown() override {
    _renderer.reset();
    _app.reset();
    std::filesystem::remove_all(_dir);
  }
  RectF RectOf(const std::string& name) {
    auto w = _app->Ui().FindVisible(name);
    EXPECT_TRUE(w.has_value()) << name;
    return w ? w->Rect : RectF{};
  }
  // The colour at a point given as fractions of a widget's rect.
  Color At(const std::string& name, float fx, float fy) {
    const RectF r = RectOf(name);
    return _renderer->ReadPixel(static_cast<int>(r.X + fx * r.W), static_cast<int>(r.Y + fy * r.H));
  }
  static void ExpectColour(Color c, int r, int g, int b, const std::string& what) {
    const float tol = 10.0f / 255.0f;
    EXPECT_NEAR(c.r, r / 255.0f, tol) << what;
    EXPECT_NEAR(c.g, g / 255.0f, tol) << what;
    EXPECT_NEAR(c.b, b / 255.0f, tol) << what;
  }

  std::filesystem::path _dir;
  std::unique_ptr<GameApp> _app;
  std::unique_ptr<SdlRenderer> _renderer;
};

TEST_P(GalleryScreenshot, WidgetsShowTheirColoursWhereTheUiSaysTheyAre) {
  const Screen& s = GetParam().DeviceScreen;
  // The layout fits the screen.
  const RectF panel = RectOf("GalleryPanelMiddle");
  EXPECT_GE(panel.X, 0.0f);
  EXPECT_LE(panel.X + panel.W, static_cast<float>(s.Width));
  EXPECT_LE(panel.Y + panel.H, static_cast<float>(s.Height));
  const RectF play = RectOf("GalleryPlay");
  const RectF shop = RectOf("GalleryShop");
  EXPECT_LT(play.X + play.W, shop.X);  // side by side
  EXPECT_NEAR(play.Y, shop.Y, 1.0f);

  ExpectColour(At("GalleryPlay", 0.12f, 0.72f), 0x48, 0xc7, 0x5a, "green Play button body");
  ExpectColour(At("GalleryPanelMiddle", 0.045f, 0.5f), 0xfd, 0xf3, 0xe1, "cream panel");
  // The disabled button is grey, not the green of an enabled one.
  const Color locked = At("GalleryLocked", 0.12f, 0.72f);
  EXPECT_NEAR(locked.r, locked.g, 0.08f);
  EXPECT_NEAR(locked.g, locked.b, 0.12f);
  // Text is drawn inside its box: some dark pixels in the middle row of a row label.
  const RectF label = RectOf("Row1Text");
  int dark = 0;
  for (int x = static_cast<int>(label.X); x < static_cast<int>(label.X + label.W); ++x) {
    const Color c = _renderer->ReadPixel(x, static_cast<int>(label.Y + label.H * 0.5f));
    if (c.r + c.g + c.b < 1.0f) ++dark;
  }
  EXPECT_GT(dark, 10);
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryScreenshot,
                         ::testing::Values(ScreenCase{"Phone", Screen{1080, 1920, 400}},
                                           ScreenCase{"Tablet", Screen{1536, 2048, 264}}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
