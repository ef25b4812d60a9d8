// The game's own art: the palette, the world sprites drawn at phone and tablet sizes, and a
// gallery picture (kept as BW_SHOTS/render/gallery.png when BW_SHOTS is set) to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "RenderTestSupport.h"
#include "engine/Resources.h"
#include "engine/render/Palette.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "platform/StoreTestFolder.h"

using namespace bw;
using namespace bw::test;

namespace {

// Checks the palette parser, then the shipped art in two ways: as text, by searching the source of
// the SVG files, and as pixels, by drawing world sprites offscreen and comparing brightness and
// colour at chosen points. The text tests get their files from one helper that reads the art
// folder afresh at each call. The pixel tests share a fixture that gives each test its own
// renderer and palette. Brightness is a weighted sum of the channels with green counting most, so
// black gives 0 and white gives 1.
float Luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Every SVG under art/ (all folders), by its path under art/, with its text.
std::map<std::string, std::string> EverySvg(const Resources& data) {
  // Ordered by path, because a directory walk has no fixed order; failures are then listed in the
  // same order on every run.
  std::map<std::string, std::string> files;
  const auto art = data.Root() / "art";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(art)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
    // Binary mode keeps the bytes as they are on disk, without newline translation on Windows.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // generic_string writes forward slashes on every platform, so a key reads like
    // "world/brick_blue.svg" in each failure message.
    files[std::filesystem::relative(entry.path(), art).generic_string()] = text.str();
  }
  return files;
}

TEST(PaletteTest, ParsesHexColours) {
  struct Case {
    const char* Text;
    bool Valid;
    Color Expected;
  };
  // Six digits mean an opaque colour and eight put alpha last: "#00000080" ends in 0x80, so alpha
  // is 128 / 255. Either letter case is accepted; a missing '#', four digits or a letter beyond f
  // is refused.
  const Case cases[] = {
      {"#ff0000", true, {1, 0, 0, 1}},
      {"#3C8DF0", true, {60 / 255.f, 141 / 255.f, 240 / 255.f, 1}},
      {"#00000080", true, {0, 0, 0, 128 / 255.f}},
      {"ff0000", false, {}},
      {"#ff00", false, {}},
      {"#gg0000", false, {}},
  };
  for (const Case& c : cases) {
    auto parsed = Palette::ParseHex(c.Text);
    ASSERT_EQ(parsed.has_value(), c.Valid) << c.Text;
    if (c.Valid) {
      // Alpha has its own check within 0.001, finer than one 8-bit step (1 / 255 is about 0.004),
      // so a value one step off fails.
      EXPECT_TRUE(Near(*parsed, c.Expected, 1e-3f) && std::fabs(parsed->a - c.Expected.a) < 1e-3f) << c.Text;
    }
  }
}

TEST(PaletteTest, NamesEveryColourTheArtUses) {
  Resources data(Resources::FindDataRoot());
  const Palette palette = Palette::Load(data);
  ASSERT_FALSE(palette.Empty());
  for (const char* name : {"sky_indigo",  "sky_violet",    "brick_blue", "brick_blue_dark", "brick_blue_light",
                           "brick_green", "brick_yellow",  "brick_red",  "brick_grey",      "brick_purple",
                           "gold",        "silver",        "bronze",     "panel",           "button_green",
                           "button_blue", "button_orange", "text_white", "text_dark",       "star_gold"})
    EXPECT_TRUE(palette.Find(name).has_value()) << name;

  std::set<std::string> known;
  // The colours are compared as text: the art's values are put in lower case below, so the
  // palette's entries must come out in lower case too.
  for (const auto& [name, hex] : palette.Entries()) known.insert(hex);
  int files = 0;
  for (const auto& [name, svg] : EverySvg(data)) {
    ++files;
    // Every "#..." attribute value: fill, stroke, stop-color.
    for (std::size_t at = svg.find("=\"#"); at != std::string::npos; at = svg.find("=\"#", at + 1)) {
      // `at` is on the '=', so two further on is the '#': for fill="#3c8df0" the piece cut out is
      // #3c8df0, without its quotes.
      const std::size_t start = at + 2, end = svg.find('"', start);
      std::string hex = svg.substr(start, end - start);
      // The cast to unsigned char is needed because tolower is undefined for negative values,
      // which a plain char can hold for non-ASCII bytes.
      for (char& ch : hex) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_TRUE(known.count(hex)) << name << " uses " << hex << ", which is not in art/palette.json";
    }
  }
  // Without this floor, a walk that found no pictures would pass, since the loop would have
  // checked nothing.
  EXPECT_GE(files, 100);
}

// SDL_image rasterises SVG with a small built-in reader: what it does not know is silently left
// out (text, filters, masks, clips, styles, references), and bare numbers in a linear
// gradient's x1/y1/x2/y2 are read as user-space pixels, so a "0 to 1" gradient shows only its
// last colour. Each file also says in a comment what it is.
TEST(PaletteTest, EveryPictureUsesOnlyWhatTheRasteriserDraws) {
  Resources data(Resources::FindDataRoot());
  // The last character class makes the name end there: "<use " matches but "<user" does not. The
  // captured name goes into the failure message.
  const std::regex unsupported(R"(<(text|tspan|filter|mask|clipPath|style|image|use|pattern|symbol)[\s>/])");
  // Matches x1="0" but not x1="0%", because the percent sign stands between the digits and the
  // closing quote.
  const std::regex gradientCoordinate(R"re(\b[xy][12]="[-0-9.]+")re");
  const std::regex leadingComment(R"(^(<\?xml[^>]*>\s*)?<svg[^>]*>\s*<!--)");
  for (const auto& [name, svg] : EverySvg(data)) {
    std::smatch m;
    EXPECT_FALSE(std::regex_search(svg, m, unsupported)) << name << " uses <" << m[1] << ">, which is not drawn";
    for (std::size_t at = svg.find("<linearGradient"); at != std::string::npos;
         at = svg.find("<linearGradient", at + 1)) {
      // Cuts out just the gradient's opening tag, so plain numbers in other elements, such as a
      // line's x1, are not reported.
      const std::string tag = svg.substr(at, svg.find('>', at) - at);
      EXPECT_FALSE(std::regex_search(tag, gradientCoordinate))
          << name << ": give the gradient's coordinates in percent: " << tag;
    }
    EXPECT_TRUE(std::regex_search(svg, leadingComment)) << name << " does not start with a comment saying what it is";
  }
}

// The members are destroyed in reverse order, so the renderer goes before the data it was created
// from.
class ArtTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use the renderer
  // without checking it for null.
  void SetUp() override {
    renderer = SdlRenderer::CreateOffscreen(Screen{1080, 1080, 400}, data);
    ASSERT_NE(renderer, nullptr);
    palette = Palette::Load(data);
  }
  void Draw(const char* image, RectF dst) {
    ImageDraw d;
    d.Image = image;
    d.Dst = dst;
    renderer->DrawImage(d);
  }
  Resources data{Resources::FindDataRoot()};
  Palette palette;
  std::unique_ptr<SdlRenderer> renderer;
};

// Samples at fractions of the brick's size, so the same features are hit at each width. At 128
// wide the height is 64, the column is x = 125, and the three rows are y = 109, 138 and 158.
TEST_F(ArtTest, BricksReadAsLitTilesAtEverySize) {
  const Color sky = palette.Get("sky_indigo");
  for (int width : {64, 128, 256}) {
    renderer->Clear(sky);
    const int height = width / 2;
    const RectF r{100, 100, float(width), float(height)};
    Draw("art/world/brick_blue.svg", r);
    const int x = 100 + width / 5;  // left of the mark
    const Color top = renderer->ReadPixel(x, 100 + height * 15 / 100);
    const Color face = renderer->ReadPixel(x, 100 + height * 60 / 100);
    const Color bottom = renderer->ReadPixel(x, 100 + height * 92 / 100);
    EXPECT_GT(Luma(top), Luma(face) + 0.05f) << width << ": the top highlight";
    EXPECT_GT(Luma(face), Luma(bottom) + 0.05f) << width << ": the darker bottom edge";
    EXPECT_GT(face.b, face.r + 0.3f) << width << ": blue";
    // A thin dark outline on the sides, the sky right outside, and rounded corners.
    const Color edge = renderer->ReadPixel(100 + std::max(1, width / 100), 100 + height / 2);
    // The outline is read 1, 1 and 2 pixels inside the left side for the three widths: width / 100
    // gives 0, 1 and 2, and is held to at least 1.
    EXPECT_LT(Luma(edge), Luma(bottom) * 0.6f) << width;
    EXPECT_TRUE(Near(renderer->ReadPixel(98, 100 + height / 2), sky, 0.02f)) << width;
    EXPECT_TRUE(Near(renderer->ReadPixel(101, 101), sky, 0.06f)) << width;
  }
}

TEST_F(ArtTest, BallAndSparkleAreBrightAndRound) {
  renderer->Clear(palette.Get("sky_indigo"));
  Draw("art/world/ball.svg", {100, 100, 128, 128});
  Draw("art/world/sparkle.svg", {300, 100, 128, 128});
  // A 128-pixel sprite placed at 100 has its centre at 164. The point at 104 is 60 pixels from it
  // on both axes, about 85 in a straight line, beyond the 64-pixel radius that fits the square.
  EXPECT_GT(Luma(renderer->ReadPixel(164, 164)), 0.9f);
  EXPECT_TRUE(Near(renderer->ReadPixel(104, 104), palette.Get("sky_indigo"), 0.02f));  // outside the circle
  const Color core = renderer->ReadPixel(364, 164);
  EXPECT_GT(Luma(core), 0.9f);
  const Color arm = renderer->ReadPixel(364, 120);
  EXPECT_GT(arm.r, arm.b + 0.3f);  // gold
}

TEST_F(ArtTest, GalleryPicture) {
  const Color top = palette.Get("sky_indigo"), bottom = palette.Get("sky_violet");
  renderer->Clear(top);
  // Paints the sky as 135 strips of 8 pixels, from top to bottom. The last starts at 1072, so its
  // blend is about 0.99, just short of the full bottom colour.
  for (int y = 0; y < 1080; y += 8)
    renderer->FillRect({0, float(y), 1080, 8}, Color::Lerp(top, bottom, float(y) / 1080.0f));
  float x = 40;
  // The rows are spaced for their largest sprites: the bricks end at y = 168, above the balls at
  // 220; the balls end at 380, above the sparkles at 420; and those end at 620, above the title at
  // 660.
  for (int w : {64, 96, 128, 192, 256}) {
    Draw("art/world/brick_blue.svg", {x, 40, float(w), float(w) / 2});
    x += float(w) + 16;
  }
  x = 40;
  for (int s : {24, 48, 96, 160}) {
    Draw("art/world/ball.svg", {x, 220, float(s), float(s)});
    x += float(s) + 24;
  }
  x = 40;
  for (int s : {32, 64, 128, 200}) {
    Draw("art/world/sparkle.svg", {x, 420, float(s), float(s)});
    x += float(s) + 24;
  }
  TextStyle title;
  title.SizePx = 96;
  title.Fill = palette.Get("text_white");
  title.OutlinePx = 6;
  title.Outline = palette.Get("outline_dark");
  title.ShadowOffset = {0, 6};
  renderer->DrawText("Level 12", {40, 660, 1000, 120}, title);
  // Copied from the title, so it keeps the outline and shadow; the body style below starts from
  // the defaults instead.
  TextStyle score = title;
  score.SizePx = 64;
  score.Fill = palette.Get("star_gold");
  score.Align = TextAlign::Left;
  renderer->DrawText("1,250", {40, 790, 500, 80}, score);
  TextStyle body;
  body.SizePx = 36;
  body.Bold = false;
  body.Fill = palette.Get("text_white");
  body.Wrap = true;
  body.Align = TextAlign::Left;
  // The panel has to be drawn before its text, or it would cover it. The text box lies 20 pixels
  // inside it at the sides and 10 at top and bottom.
  renderer->FillRect({540, 780, 500, 260}, Color{0.04f, 0.04f, 0.14f, 0.6f});
  renderer->DrawText("Break every brick to clear the level. Catch the falling bonuses!", {560, 790, 460, 240}, body);
  TextStyle small = body;
  small.SizePx = 28;
  small.Wrap = false;
  renderer->DrawText("Tap to play", {40, 900, 500, 60}, small);

  const storetest::PictureFolder pictures("render");
  const auto file = pictures.Path() / "gallery.png";
  std::string error;
  ASSERT_TRUE(renderer->SavePng(file, &error)) << error;
  std::cout << "gallery: " << file.string() << "\n";
}

}  // namespace
