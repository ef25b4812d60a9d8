// The falling bonus badges drawn headless: every kind's picture exists, parses and shows a
// dark outline, a white rim and a coloured face (pixels, not golden images). The strip is
// left as BW_SHOTS/bonus/badges.png for a look when BW_SHOTS is set.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Resources.h"
#include "engine/render/SdlRenderer.h"
#include "game/level/BonusFactory.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

TEST(BonusArtTest, EveryBadgeIsOutlinedWithAWhiteRimAroundAColouredFace) {
  const BonusType kinds[] = {BonusType::Paddle,    BonusType::Bomb,  BonusType::SilverScore,
                             BonusType::GoldScore, BonusType::Moves, BonusType::FireBall};
  constexpr int Cell = 200;
  Screen screen;
  screen.Width = Cell * 6;
  screen.Height = Cell;
  Resources resources(Resources::FindDataRoot());
  auto renderer = SdlRenderer::CreateOffscreen(screen, resources);
  ASSERT_NE(renderer, nullptr);
  const Color field{0x2a / 255.0f, 0x24 / 255.0f, 0x60 / 255.0f, 1.0f};
  renderer->Clear(field);
  for (int i = 0; i < 6; ++i) {
    ImageDraw d;
    d.Image = BonusFactory::ImageOf(kinds[i]);
    d.Dst = RectF{static_cast<float>(i * Cell), 0.0f, static_cast<float>(Cell), static_cast<float>(Cell)};
    renderer->DrawImage(d);
  }
  renderer->Present();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(BonusFactory::ImageOf(kinds[i]));
    const int cx = i * Cell + Cell / 2, cy = Cell / 2;
    // Along the radius at the top (the icons stay inside the face): outline, rim, face.
    const Color outline = renderer->ReadPixel(cx, cy - static_cast<int>(0.44f * Cell));
    const Color rim = renderer->ReadPixel(cx, cy - static_cast<int>(0.385f * Cell));
    const Color face = renderer->ReadPixel(cx - static_cast<int>(0.25f * Cell), cy + static_cast<int>(0.1f * Cell));
    EXPECT_LT(outline.r + outline.g + outline.b, 0.6f);
    EXPECT_GT(rim.r + rim.g + rim.b, 2.8f);
    EXPECT_LT(face.r + face.g + face.b, 2.6f);                                   // not the rim's white
    EXPECT_GT(std::abs(face.r - face.b) + std::abs(face.g - field.g), 0.1f);     // not the field
    EXPECT_EQ(renderer->ReadPixel(i * Cell + 2, 2), renderer->ReadPixel(0, 0));  // corners stay clear
  }
  const storetest::PictureFolder pictures("bonus");
  std::string error;
  EXPECT_TRUE(renderer->SavePng(pictures.Path() / "badges.png", &error)) << error;
}

}  // namespace
}  // namespace bw
