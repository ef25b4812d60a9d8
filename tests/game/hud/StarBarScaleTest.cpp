// The score bar's stars light exactly when its fill reaches them: on every shipped level the
// fill stands under a star at that star's target and short of it one point before.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/Resources.h"
#include "game/hud/StarBarScale.h"
#include "game/level/LevelData.h"

namespace bw {
namespace {

constexpr int ShippedLevels = 500;

// The rules a bar must keep for its targets; the failures name the level.
void ExpectTrueBar(int t1, int t2, int t3, const std::string& what) {
  const StarBarScale bar(t1, t2, t3);
  const int targets[] = {t1, t2, t3};
  for (int star = 1; star <= 3; ++star) {
    const int target = targets[star - 1];
    EXPECT_FLOAT_EQ(bar.At(target), bar.StarAt(star)) << what << ": star " << star << " at its target " << target;
    EXPECT_LT(bar.At(target - 1), bar.StarAt(star)) << what << ": star " << star << " one point short";
  }
  EXPECT_GE(bar.StarAt(1), StarBarScale::MinFirst) << what;
  EXPECT_GE(bar.StarAt(2) - bar.StarAt(1), StarBarScale::MinGap - 1e-5f) << what;
  EXPECT_GE(bar.StarAt(3) - bar.StarAt(2), StarBarScale::MinGap - 1e-5f) << what;
  EXPECT_FLOAT_EQ(bar.StarAt(3), 1.0f) << what;
  EXPECT_FLOAT_EQ(bar.At(0), 0.0f) << what;
  EXPECT_FLOAT_EQ(bar.At(t3 + 500), 1.0f) << what;
}

TEST(StarBarScaleTest, EveryShippedLevelsStarsStandWhereTheFillReachesTheirTargets) {
  const Resources resources(Resources::FindDataRoot());
  for (int level = 1; level <= ShippedLevels; ++level) {
    std::string error;
    const auto data = LevelData::Read(resources, level, &error);
    ASSERT_TRUE(data) << error;
    ExpectTrueBar(data->Target1, data->Target2, data->Target3, "level " + std::to_string(level));
  }
}

TEST(StarBarScaleTest, StarsFarApartStandAtTheirSharesAndCloseOnesAreMovedApart) {
  // Far apart: plain shares of the third target, and the fill is the score's share.
  const StarBarScale even(1000, 2000, 3000);
  EXPECT_FLOAT_EQ(even.StarAt(1), 1.0f / 3);
  EXPECT_FLOAT_EQ(even.StarAt(2), 2.0f / 3);
  EXPECT_FLOAT_EQ(even.At(1500), 0.5f);
  // Level 10's targets: the second star (87 % of the third) moves left to keep its gap.
  const StarBarScale close(1500, 2260, 2590);
  EXPECT_FLOAT_EQ(close.StarAt(2), 1.0f - StarBarScale::MinGap);
  EXPECT_LT(close.At(2250), close.StarAt(2));
  EXPECT_FLOAT_EQ(close.At(2260), close.StarAt(2));
  for (const auto& [t1, t2, t3] : {std::tuple{10, 20, 30}, {990, 1000, 1010}, {1, 2, 3000}, {2900, 2950, 3000}})
    ExpectTrueBar(t1, t2, t3, std::to_string(t1) + "/" + std::to_string(t2) + "/" + std::to_string(t3));
}

TEST(StarBarScaleTest, TargetsOutOfOrderOrMissingStillGiveABarThatOnlyGrows) {
  for (const auto& [t1, t2, t3] : {std::tuple{300, 200, 100}, {0, 0, 0}, {100, 100, 100}, {-50, 0, 200}}) {
    const StarBarScale bar(t1, t2, t3);
    float last = 0.0f;
    for (int score = 0; score <= 400; score += 5) {
      EXPECT_GE(bar.At(score), last) << t1 << "/" << t2 << "/" << t3 << " at " << score;
      last = bar.At(score);
    }
    EXPECT_FLOAT_EQ(bar.At(400), 1.0f);
  }
}

}  // namespace
}  // namespace bw
