// Text through SDL_ttf with the game's Quicksand font, drawn offscreen.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextCache.h"

using namespace bw;
using namespace bw::test;

namespace {

// Half a channel away from black, white and red alike, so no tolerance used here can mistake the
// background for any of them.
constexpr Color Grey{0.5f, 0.5f, 0.5f, 1};

class TextTest : public ::testing::Test {
 protected:
  // A missing renderer fails the test, while a missing font only skips it. Either way the test
  // body does not run, so the tests can use both without checking.
  void SetUp() override {
    renderer = SdlRenderer::CreateOffscreen(Screen{600, 400, 160}, data.Data());
    ASSERT_NE(renderer, nullptr);
    if (!renderer->Fonts().Get(48, true)) GTEST_SKIP() << "the Quicksand font is not installed (scripts/setup.sh)";
    renderer->Clear(Black);
  }
  TextStyle Style(float size = 48) const {
    TextStyle s;
    s.SizePx = size;
    s.Fill = White;
    return s;
  }
  // Turns position and size into the exclusive end that FindInk takes: an area at X 100 with W 400
  // scans columns 100 to 499. Fractions are cut off.
  Ink InkIn(const RectF& area, Color background = Black) {
    return FindInk(*renderer, int(area.X), int(area.Y), int(area.X + area.W), int(area.Y + area.H), background);
  }

  // Declared before the renderer, so it is destroyed after it: the resources and their folder
  // outlast the renderer created from them.
  TempData data;
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(TextTest, AlignsTheInkInItsBox) {
  const RectF box{100, 100, 400, 200};
  struct Case {
    TextAlign Align;
    TextVAlign VAlign;
  };
  const Case cases[] = {{TextAlign::Center, TextVAlign::Middle},
                        {TextAlign::Left, TextVAlign::Top},
                        {TextAlign::Right, TextVAlign::Bottom}};
  // Each case moves both axes at once. The ink is searched over the whole screen, not just the
  // box, so text that spills out is noticed.
  for (const Case& c : cases) {
    renderer->Clear(Black);
    TextStyle s = Style(56);
    s.Align = c.Align;
    s.VAlign = c.VAlign;
    renderer->DrawText("Play", box, s);
    const Ink ink = InkIn({0, 0, 600, 400});
    ASSERT_TRUE(ink.Any());
    EXPECT_GT(ink.Width(), 90);  // "Play" at 56 px is well over 90 px wide
    EXPECT_GE(ink.X0, box.X);
    EXPECT_LE(ink.X1, box.X + box.W);
    EXPECT_GE(ink.Y0, box.Y);
    EXPECT_LE(ink.Y1, box.Y + box.H);
    if (c.Align == TextAlign::Center) {
      // The box's centre is (300, 200). Horizontally the whole word counts, but vertically only
      // the first 60% of its width, which is meant to take in "Pla" and stop before the 'y'.
      EXPECT_NEAR(ink.CenterX(), box.Center().x, 3.0f);
      // The band from the capitals to the baseline is centred (the 'y' hangs below it):
      // "Pla" has no descender, so its ink ends on the baseline.
      const Ink pla = InkIn({float(ink.X0), box.Y, ink.Width() * 0.6f, box.H});
      EXPECT_NEAR((pla.Y0 + pla.Y1) * 0.5f, box.Center().y, 3.0f);
      // The tail must reach clearly below the slice, which also proves that the slice left the 'y'
      // out.
      EXPECT_GT(ink.Y1, pla.Y1 + 5);
    }
    if (c.Align == TextAlign::Left) {
      EXPECT_LE(ink.X0 - box.X, 8);
      EXPECT_LE(ink.Y0 - box.Y, 20);  // only the line's room above the capitals
    }
    if (c.Align == TextAlign::Right) {
      EXPECT_LE(box.X + box.W - ink.X1, 8);
      EXPECT_LE(box.Y + box.H - ink.Y1, 20);
    }
  }
}

TEST_F(TextTest, WrapsAtTheBoxWidth) {
  const std::string text = "Break every brick to clear the level";
  const RectF narrow{150, 20, 220, 360};
  TextStyle s = Style(36);
  s.Wrap = true;
  renderer->DrawText(text, narrow, s);
  const Ink wrapped = InkIn({0, 0, 600, 400});
  ASSERT_TRUE(wrapped.Any());
  EXPECT_GE(wrapped.X0, narrow.X);
  EXPECT_LE(wrapped.X1, narrow.X + narrow.W);
  // Counts lines without knowing the break points: ink taller than 108 px cannot come from three
  // lines spaced 36 px apart.
  EXPECT_GT(wrapped.Height(), 3 * 36);  // four or more lines of 36 px text
  // The tolerance is loose because the ink lacks the empty room above the first capitals and below
  // the last line, which need not be equal.
  EXPECT_NEAR(wrapped.CenterY(), narrow.Center().y, 12.0f);

  // The third argument is the width to wrap at. The measured height covers whole lines, empty room
  // included, so it is at least the height of the ink.
  const Vec2 measured = renderer->MeasureText(text, s, narrow.W);
  EXPECT_LE(measured.x, narrow.W);
  EXPECT_GE(measured.y, float(wrapped.Height()));

  renderer->Clear(Black);
  s.Wrap = false;
  renderer->DrawText(text, narrow, s);
  const Ink line = InkIn({0, 0, 600, 400});
  EXPECT_GT(line.Width(), int(narrow.W));  // one line, wider than the box
  EXPECT_LT(line.Height(), 2 * 36);

  renderer->Clear(Black);
  // A shorter text with the whole screen as its box, so that the screen's edges do not cut the ink
  // that is compared with the measured width.
  renderer->DrawText("Break every brick", {0, 0, 600, 400}, s);
  const Ink shorter = InkIn({0, 0, 600, 400});
  const Vec2 measured1 = renderer->MeasureText("Break every brick", s);
  EXPECT_NEAR(measured1.x, float(shorter.Width()), 8.0f);
  EXPECT_GT(measured1.y, float(shorter.Height()));
}

TEST_F(TextTest, OutlineAndShadowSurroundTheGlyphs) {
  renderer->Clear(Grey);
  TextStyle s = Style(64);
  s.OutlinePx = 4;
  s.Outline = Black;
  renderer->DrawText("88", {0, 0, 300, 400}, s);
  s.OutlinePx = 0;
  s.ShadowOffset = {8, 8};
  s.Shadow = Red;
  renderer->DrawText("88", {300, 0, 300, 400}, s);

  // The left half holds the outlined text and the right half the shadowed one. Smoothed edge
  // pixels mix two colours and mostly match none of the three, so the limits below are low counts
  // rather than exact ones.
  int black = 0, white = 0, red = 0, redOnLeft = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) {
      const Color c = renderer->ReadPixel(x, y);
      if (Near(c, Black, 0.05f)) ++black;
      if (Near(c, White, 0.05f)) ++white;
      // The condition picks the counter and the ++ applies to it: a red pixel at x = 299 raises
      // redOnLeft, one at x = 300 raises red.
      if (Near(c, Red, 0.05f)) (x < 300 ? redOnLeft : red)++;
    }
  EXPECT_GT(black, 300);  // the outline
  EXPECT_GT(white, 600);  // the fill of both
  EXPECT_GT(red, 200);    // the shadow, only where it was asked for
  EXPECT_EQ(redOnLeft, 0);
}

TEST_F(TextTest, StaticLabelsAndFadesRenderNoNewText) {
  TextCache& texts = renderer->Texts();
  TextStyle s = Style(40);
  renderer->DrawText("Level 12", {0, 0, 600, 100}, s);
  // Taken after the first draw, so the label's own rendering is already counted and the loop below
  // must add nothing.
  const auto rendered = texts.Renders();
  for (int frame = 0; frame < 10; ++frame) {
    renderer->Clear(Black);
    // Runs from 1.0 in frame 0 down to 0.1 in frame 9, so the label is never wholly transparent.
    s.Fill.a = 1.0f - 0.1f * float(frame);  // a fade: same pixels, another alpha
    renderer->DrawText("Level 12", {0, 0, 600, 100}, s);
    renderer->DrawText("Level 12", {0, 200, 600, 100}, s);  // another place, same texture
  }
  EXPECT_EQ(texts.Renders(), rendered);
  // A half-faded label over black is half as bright.
  renderer->Clear(Black);
  s.Fill.a = 1.0f;
  renderer->DrawText("I", {0, 0, 600, 400}, s);
  const Ink ink = InkIn({0, 0, 600, 400});
  // The letter is a plain upright stroke, so the centre of its ink lies on the glyph itself. In a
  // round letter it could fall in a hole.
  const Color full = renderer->ReadPixel(int(ink.CenterX()), int(ink.CenterY()));
  renderer->Clear(Black);
  s.Fill.a = 0.5f;
  renderer->DrawText("I", {0, 0, 600, 400}, s);
  EXPECT_NEAR(renderer->ReadPixel(int(ink.CenterX()), int(ink.CenterY())).r, full.r * 0.5f, 0.03f);

  renderer->DrawText("Level 13", {0, 0, 600, 100}, s);  // new text renders once
  // Two more than at the start: "I" once, its half-faded draw reusing that texture, and "Level 13"
  // once.
  EXPECT_EQ(texts.Renders(), rendered + 2);
}

TEST_F(TextTest, TextAndFontsLeftUndrawnAreDroppedAndComeBackTheSame) {
  TextCache& texts = renderer->Texts();
  FontCache& fonts = renderer->Fonts();
  const RectF box{0, 0, 600, 200};
  TextStyle steady = Style(40);
  TextStyle passing = Style(37);  // one frame of a label scaling in
  renderer->DrawText("Resume", box, steady);
  // Read now, because the other size is about to be drawn in the same box.
  const Ink before = InkIn(box);
  renderer->Clear(Black);
  renderer->DrawText("Resume", box, passing);
  // Clear begins a frame, and the caches count age in frames, so this ages whatever is not drawn
  // in it.
  auto drawFrames = [&](std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) {
      renderer->Clear(Black);
      renderer->DrawText("Resume", box, steady);
    }
  };
  // The 8 frames on top give the cache some slack past its limit, so the test does not depend on
  // the exact frame of the clean-up.
  drawFrames(TextCache::PassingFrames + 8);
  EXPECT_EQ(texts.Count(), 1u);  // the passing size is gone

  // Age runs from the last draw, not from the first: a label drawn in each frame outlives the idle
  // limit.
  drawFrames(TextCache::IdleFrames + 8);  // "Resume" at 40 px is still on show
  EXPECT_EQ(texts.Count(), 1u);
  const auto rendered = texts.Renders();
  // Clear alone is enough to move the caches on, with no text call to trigger the clean-up.
  for (std::uint64_t i = 0; i < TextCache::IdleFrames + 8; ++i) renderer->Clear(Black);  // a screen without text
  EXPECT_EQ(texts.Count(), 0u);
  EXPECT_EQ(fonts.Count(), 0u);  // closed too, opened again when asked for

  renderer->DrawText("Resume", box, steady);  // drawn again: rendered again, the same pixels
  EXPECT_EQ(texts.Renders(), rendered + 1);
  const Ink after = InkIn(box);
  EXPECT_EQ(after.X0, before.X0);
  EXPECT_EQ(after.X1, before.X1);
  EXPECT_EQ(after.Y1, before.Y1);
  EXPECT_EQ(after.Count, before.Count);
}

TEST_F(TextTest, DrawsUtf8AndSurvivesBrokenBytes) {
  const TextStyle s = Style(48);
  // The escape ends at the 'l', which is not a hex digit, so these are exactly the two bytes of
  // the accented letter followed by "lan".
  const Vec2 accented = renderer->MeasureText("\xC3\x89lan", s);  // "Élan"
  const Vec2 plain = renderer->MeasureText("Elan", s);
  EXPECT_NEAR(accented.x, plain.x, 4.0f);  // one glyph for the two bytes of 'É'
  renderer->DrawText("\xC3\x89lan", {0, 0, 600, 400}, s);
  const Ink ink = InkIn({0, 0, 600, 400});
  EXPECT_NEAR(float(ink.Width()), plain.x, 10.0f);
  // The bytes FF and FE never occur in valid UTF-8. The space after them matters to the compiler
  // too: a 'b' straight after \xFE would be read as another hex digit.
  renderer->DrawText("bad \xFF\xFE bytes", {0, 0, 600, 400}, s);  // must not crash
  renderer->DrawText("", {0, 0, 600, 400}, s);
  EXPECT_EQ(renderer->MeasureText("", s).x, 0.0f);
}

TEST_F(TextTest, TextAtManySizesSharesAFacePerWeightAndOutlineWithTheSamePixels) {
  const RectF box{0, 0, 600, 400};
  TextStyle title = Style(44);
  title.OutlinePx = 3;
  title.Outline = Color{0.66f, 0.16f, 0.21f, 1};
  // Returns the whole frame, so the comparison below covers each pixel of both texts and the
  // background.
  auto draw = [&](SdlRenderer& r, const TextStyle& s) {
    r.Clear(Black);
    r.DrawText("Daily Bonus 260", box, s);
    r.DrawText("Collect", {0, 300, 600, 100}, Style(28));
    return r.ReadFrame();
  };
  // A second renderer with caches of its own gives the reference: its faces have not been used at
  // the popup's sizes before.
  TempData freshData;
  auto fresh = SdlRenderer::CreateOffscreen(Screen{600, 400, 160}, freshData.Data());
  ASSERT_NE(fresh, nullptr);
  const auto expected = draw(*fresh, title);
  // A popup's texts scaling in: a dozen sizes, bold and regular, with and without outline.
  for (float size : {20.0f, 31.0f, 36.0f, 52.0f, 40.0f, 43.0f}) {
    TextStyle s = title;
    s.SizePx = size;
    draw(*renderer, s);
    s.Bold = false;
    s.OutlinePx = 0;
    renderer->DrawText("Free Gold", box, s);
  }
  EXPECT_LE(renderer->Fonts().Count(), 3u);  // bold, bold outlined, regular
  EXPECT_TRUE(draw(*renderer, title) == expected) << "a face set to a size draws as one opened at it";
}

TEST_F(TextTest, TheNextScreensTextTakesThePlaceOfTheScreenLeftBehindAndItsFontsClose) {
  TextCache& texts = renderer->Texts();
  TextStyle map = Style(40);
  map.OutlinePx = 2;
  // Two frames, so that the map's texts count as settled and not as sizes an animation passed
  // through.
  for (int frame = 0; frame < 2; ++frame) {
    renderer->Clear(Black);
    renderer->DrawText("LEVEL 260", {0, 0, 600, 100}, map);
    renderer->DrawText("Pause", {0, 200, 600, 100}, Style(30));
  }
  const std::size_t mapBytes = texts.Bytes();
  renderer->LeaveScreen();
  for (int frame = 0; frame < 3; ++frame) {  // the level: its own label, and the same button
    renderer->Clear(Black);
    renderer->DrawText("Pause", {0, 200, 600, 100}, Style(30));
    renderer->DrawText("MOVES 235", {0, 0, 600, 100}, Style(36));
  }
  // "Pause" and "MOVES 235" remain. "LEVEL 260" was drawn only before LeaveScreen, so it is gone
  // after three frames, far sooner than by idling.
  EXPECT_EQ(texts.Count(), 2u);
  // The allowance is 96000 bytes, a strip of 600 x 40 pixels at 4 bytes each, as the new label
  // need not be the size of the old one.
  EXPECT_LT(texts.Bytes(), mapBytes + 40 * 600 * 4);
  // The 30 px and 36 px texts share one face, since size does not count towards the number of
  // faces.
  EXPECT_EQ(renderer->Fonts().Count(), 1u) << "the outlined bold face only the map used is closed";
  EXPECT_TRUE(InkIn({0, 0, 600, 100}).Any());
}

// Needs neither a renderer nor an installed font. The capture is set up first, so that the line
// logged by the failed lookup is caught.
TEST(FontCacheTest, MissingFontLogsOnceAndGivesNoFace) {
  Log::ScopedCapture cap;
  FontCache fonts({"/no/such/fonts"});
  EXPECT_EQ(fonts.Get(32, true), nullptr);
  // Another size of the same face: the failure must be remembered for the font file, not for each
  // size, or a second line would be logged.
  EXPECT_EQ(fonts.Get(48, true), nullptr);
  int lines = 0;
  for (const std::string& line : cap.Lines())
    if (line.find(FontCache::BoldFile) != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

}  // namespace
