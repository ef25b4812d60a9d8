// The UI drawn by the real SDL renderer offscreen: pixels at the rects VisibleWidgets reports
// show the widgets' colours, groups fade what is below them and scroll viewports clip, on a
// phone and on a tablet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/render/Palette.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

using namespace bw;

namespace {

constexpr Color Backdrop{0.2f, 0.4f, 0.6f, 1.0f};
constexpr Color Marker{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color ListRow{0.0f, 0.8f, 0.2f, 1.0f};
constexpr Color ButtonGreen{0x48 / 255.0f, 0xc7 / 255.0f, 0x5a / 255.0f, 1.0f};  // button_green in the palette

// Allows three steps of an 8-bit channel for rounding in blending and rasterising. Alpha is not
// compared.
void ExpectColor(Color got, Color want, const std::string& what) {
  constexpr float tolerance = 3.0f / 255.0f;
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// The casts drop the fraction, so a point names the pixel it lies in: (10.9, 4.2) reads pixel (10,
// 4).
Color PixelAt(SdlRenderer& r, Vec2 p) { return r.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

class UiDraw : public ::testing::TestWithParam<Screen> {};

// One canvas holds a case for each drawing rule, is drawn once, and is then sampled at points
// worked out from the rects FindVisible reports. No pixel position is written down, so the same
// checks hold on both screens.
TEST_P(UiDraw, WidgetsShowTheirColoursWhereVisibleWidgetsSaysTheyAre) {
  Screen screen = GetParam();
  Resources data(Resources::FindDataRoot());
  // Declared after the screen and the data it is given by reference below, so the engine is
  // destroyed before them.
  Engine engine;
  Container& c = engine.ProjectContainer();
  c.BindInstance<Screen>(screen);
  c.BindInstance<Resources>(data);
  c.BindSingle<UiSystem>();
  UiSystem& ui = c.Resolve<UiSystem>();
  auto renderer = SdlRenderer::CreateOffscreen(screen, data);
  ASSERT_TRUE(renderer);

  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<UiCanvas>();
  // Creates a child object with a UiRect and returns the rect. The setters return the rect too, so
  // calls chain, and Object() leads back to the object for adding further components.
  auto rect = [&](const std::string& name, GameObject& parent) -> UiRect& {
    return engine.CreateObject(name, &parent).AddComponent<UiRect>();
  };
  // An image with a colour and no art draws as a plain area. Stretched over the canvas, it gives
  // the samples taken beside, behind or below other widgets a known colour.
  rect("Backdrop", canvas).Stretch().Object().AddComponent<UiImage>().Color = Backdrop;

  UiRect& play = rect("Play", canvas).SetSize({480, 168}).SetPosition({0, 400});
  play.Object().AddComponent<UiImage>().Image = "art/ui/button_green.svg";
  play.Object().AddComponent<UiButton>();
  UiRect& label = rect("PlayText", play.Object()).Stretch();
  label.Object().AddComponent<UiText>("Play").Color = {1, 1, 1, 1};

  UiRect& faded = rect("Faded", canvas).SetSize({200, 200}).SetPosition({-300, 0});
  // The alpha is on the parent and the marker keeps its own opaque colour, so a faded pixel can
  // only come from the group.
  faded.Object().AddComponent<UiGroup>().Alpha = 0.5f;
  rect("FadedMarker", faded.Object()).Stretch().Object().AddComponent<UiImage>().Color = Marker;

  UiRect& list = rect("List", canvas).SetSize({300, 200}).SetPosition({200, -300});
  auto& scroll = list.Object().AddComponent<UiScrollView>();
  UiRect& content = rect("Content", list.Object());
  scroll.SetContent(content);
  content.SetHeight(800);
  // Anchors and pivot at the top hang the row from the upper edge of the content. At 600 high in a
  // 200 high viewport it runs well past the lower edge, which the clipping checks at the end rely
  // on.
  rect("TallRow", content.Object())
      .SetAnchors({0, 1}, {1, 1})
      .SetPivot({0.5f, 1})
      .SetSize({300, 600})
      .Object()
      .AddComponent<UiImage>()
      .Color = ListRow;

  UiRect& badge = rect("Badge", canvas).SetSize({400, 100}).SetPosition({-200, -650});
  auto& star = badge.Object().AddComponent<UiImage>();
  star.Image = "art/ui/star.svg";
  star.PreserveAspect = true;  // a square star in a wide rect: centred, at the rect's height

  renderer->Clear({0, 0, 0, 1});
  ui.Draw(*renderer);
  renderer->Present();

  const auto button = ui.FindVisible("Play");
  // The checks below dereference the result, so a missing widget has to end the test here.
  ASSERT_TRUE(button);
  // The lower face of the button art is flat green; the label sits higher up.
  ExpectColor(PixelAt(*renderer, {button->Rect.X + 0.12f * button->Rect.W, button->Rect.Y + 0.72f * button->Rect.H}),
              ButtonGreen, "button face");
  ExpectColor(PixelAt(*renderer, {button->Rect.X - 4, button->Rect.Center().y}), Backdrop, "beside the button");
  int labelPixels = 0;  // white text on the green face
  const RectF text = ui.FindVisible("PlayText")->Rect;
  // Samples every second pixel along one line at 42% of the text's height. The 0.9 limit on all
  // three channels leaves out the green face, whose red is only 0x48 / 255, about 0.28.
  for (float x = text.X; x < text.X + text.W; x += 2)
    if (Color p = PixelAt(*renderer, {x, text.Y + text.H * 0.42f}); p.r > 0.9f && p.g > 0.9f && p.b > 0.9f)
      ++labelPixels;
  EXPECT_GT(labelPixels, 5);

  const auto marker = ui.FindVisible("FadedMarker");
  ASSERT_TRUE(marker);
  // Halfway between (0.2, 0.4, 0.6) and (1, 0, 0) is (0.6, 0.2, 0.3).
  ExpectColor(PixelAt(*renderer, marker->Rect.Center()), Color::Lerp(Backdrop, Marker, 0.5f), "half-faded marker");

  const RectF wide = ui.FindVisible("Badge")->Rect;
  // The star is 100 wide in a 400 wide rect, so centred it covers 37.5% to 62.5% of the width. The
  // sample at 30% is backdrop unless the star was stretched.
  ExpectColor(PixelAt(*renderer, {wide.X + wide.W * 0.3f, wide.Center().y}), Backdrop, "beside a kept-aspect star");
  const Color starCentre = PixelAt(*renderer, wide.Center());
  EXPECT_GT(starCentre.r, 0.8f);  // gold
  EXPECT_LT(starCentre.b, 0.6f);

  const auto row = ui.FindVisible("TallRow");
  ASSERT_TRUE(row);
  const RectF view = ui.FindVisible("List")->Rect;
  EXPECT_NEAR(row->Rect.H, view.H, 0.5f);  // reported as the part inside the viewport
  // The two samples lie 3 px to either side of the viewport's lower edge. The row itself continues
  // below it, so backdrop there shows that the scroll view cut it off.
  ExpectColor(PixelAt(*renderer, {view.Center().x, view.Y + view.H - 3}), ListRow, "row inside the viewport");
  ExpectColor(PixelAt(*renderer, {view.Center().x, view.Y + view.H + 3}), Backdrop, "row clipped below the viewport");
}

// The name comes from the width alone, so a further screen needs a branch of its own: any width
// but 1080 is called Tablet, and GoogleTest does not accept duplicate names.
INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, UiDraw, ::testing::Values(Screen{1080, 1920, 400}, Screen{1536, 2048, 264}),
                         [](const auto& info) { return info.param.Width == 1080 ? "Phone" : "Tablet"; });

// Widgets gain and lose images and groups while the screen is up: the next frame draws what
// the objects hold then.
TEST(UiDrawChanges, ComponentsAddedOrDestroyedAfterAFrameShowInTheNext) {
  Screen screen{1080, 1920, 400};
  Resources data(Resources::FindDataRoot());
  Engine engine;
  Container& c = engine.ProjectContainer();
  c.BindInstance<Screen>(screen);
  c.BindInstance<Resources>(data);
  c.BindSingle<UiSystem>();
  UiSystem& ui = c.Resolve<UiSystem>();
  auto renderer = SdlRenderer::CreateOffscreen(screen, data);
  ASSERT_TRUE(renderer);
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<UiCanvas>();
  UiRect& panel = engine.CreateObject("Panel", &canvas).AddComponent<UiRect>().SetSize({400, 400});
  const Vec2 centre{540, 960};
  // Runs one engine frame before drawing, so changes made since the last call are taken in as they
  // would be in play, then returns the pixel at the centre. The panel has no position set and lies
  // over that point.
  auto frame = [&] {
    engine.Frame(1.0f / 60.0f);
    renderer->Clear(Backdrop);
    ui.Draw(*renderer);
    return PixelAt(*renderer, centre);
  };

  ExpectColor(frame(), Backdrop, "an empty panel");
  UiImage& image = panel.Object().AddComponent<UiImage>();
  image.Color = Marker;
  ExpectColor(frame(), Marker, "an image added");
  // The group sits on the same object as the image and must fade that image too, not just
  // children.
  panel.Object().AddComponent<UiGroup>().Alpha = 0.5f;
  ExpectColor(frame(), Color::Lerp(Backdrop, Marker, 0.5f), "a group added above it");
  panel.Object().DestroyComponent(image);
  // The group remains on the panel with nothing left to fade, and goes on to halve the child added
  // next: (0.1, 0.6, 0.4) between backdrop and row colour.
  ExpectColor(frame(), Backdrop, "the image destroyed");
  UiRect& inner = engine.CreateObject("Inner", &panel.Object()).AddComponent<UiRect>().SetSize({100, 100});
  inner.Object().AddComponent<UiImage>().Color = ListRow;
  ExpectColor(frame(), Color::Lerp(Backdrop, ListRow, 0.5f), "a child added");
  inner.Object().AddComponent<UiCanvas>();  // a canvas of its own: drawn in its own turn, at full alpha
  ExpectColor(frame(), ListRow, "the child made a canvas");
}

// Every UI image is drawable and keeps to the palette, so menus match the rest of the game.
TEST(UiArt, EverySvgUsesPaletteColoursAndDraws) {
  Resources data(Resources::FindDataRoot());
  const Palette palette = Palette::Load(data);
  std::set<std::string> known;
  // Kept exactly as Entries gives them. Only the colours read from the art are lower-cased below,
  // so a match needs lower-case palette entries.
  for (const auto& [name, hex] : palette.Entries()) known.insert(hex);
  auto renderer = SdlRenderer::CreateOffscreen(Screen{256, 256, 400}, data);
  ASSERT_TRUE(renderer);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data.Root() / "art" / "ui")) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    for (const std::string attribute : {"fill=\"", "stroke=\"", "stop-color=\""}) {
      // A plain text search for double-quoted attributes; stepping on from at + 1 finds each
      // further use in the same file.
      for (std::size_t at = svg.find(attribute); at != std::string::npos; at = svg.find(attribute, at + 1)) {
        const std::size_t start = at + attribute.size();
        if (svg[start] != '#') continue;  // url(#gradient), none
        // Takes the text up to the closing quote: fill="#48C75A" gives #48C75A, which the next
        // line turns into #48c75a.
        std::string hex = svg.substr(start, svg.find('"', start) - start);
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold, hence the cast to unsigned char.
        for (char& ch : hex) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(known.count(hex)) << name << " uses " << hex << ", which is not in art/palette.json";
      }
    }
    EXPECT_TRUE(UiImage::ImageAspect(data.Root().string(), "art/ui/" + name)) << name;

    // Cleared to zero alpha, so the alpha read at the centre comes from this image and not from
    // the one before it.
    renderer->Clear({0, 0, 0, 0});
    ImageDraw draw;
    draw.Image = "art/ui/" + name;
    draw.Dst = {0, 0, 256, 256};
    renderer->DrawImage(draw);
    renderer->Present();
    EXPECT_GT(renderer->ReadPixel(128, 128).a, 0.5f) << name << " draws nothing at its centre";
  }
  // Without a minimum, an empty folder would pass, since the loop would have checked nothing.
  EXPECT_GE(files, 16);
}

}  // namespace
