// The weighted choice used for bonus drops and the random booster.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/level/WeightedChanceGenerator.h"

namespace bw {
namespace {

// Added out of order on purpose: the generator sorts by weight.
WeightedChanceGenerator<std::string> SeventyTwentyTen() {
  return {{20.0f, "twenty"}, {10.0f, "ten"}, {70.0f, "seventy"}};
}

TEST(WeightedChanceTest, TheTargetWalksTheRunningSumFromTheHeaviestEntry) {
  const auto chances = SeventyTwentyTen();
  ASSERT_EQ(chances.Chances().front().Result(), "seventy");
  EXPECT_FLOAT_EQ(chances.TotalChance(), 100.0f);
  struct Case {
    float v;
    float minimum;
    const char* expected;
  };
  const Case cases[] = {
      {0.75f, 0.0f, "twenty"},  // t = 75: running sums 70, 90
      {0.0f, 0.0f, "seventy"},  // v = 0 always gives the heaviest
      {0.7f, 0.0f, "seventy"},  // t = 70 reaches the first sum exactly
      {0.9f, 0.0f, "twenty"},    {1.0f, 0.0f, "ten"},
      {0.0f, 90.0f, "twenty"},                           // the minimum skips the start of the range
      {0.01f, 90.0f, "ten"},     {0.5f, 500.0f, "ten"},  // clamped to the total
      {0.5f, -20.0f, "seventy"},                         // clamped to 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chances.ResultAt(c.v, c.minimum).value_or("none"), c.expected) << "v " << c.v << " min " << c.minimum;
  }
}

TEST(WeightedChanceTest, RemovingTakesTheFirstMatchAndMissingItemsChangeNothing) {
  auto chances = SeventyTwentyTen();
  chances.RemoveChance("eleven");
  EXPECT_EQ(chances.Count(), 3u);
  EXPECT_FLOAT_EQ(chances.TotalChance(), 100.0f);
  chances.AddChance({5.0f, "twenty"});
  chances.RemoveChance("twenty");  // the weight-20 one comes first in the list
  ASSERT_EQ(chances.Count(), 3u);
  EXPECT_FLOAT_EQ(chances.TotalChance(), 85.0f);
  EXPECT_EQ(chances.Chances().back().Result(), "twenty");
  EXPECT_FLOAT_EQ(chances.Chances().back().Chance(), 5.0f);
}

TEST(WeightedChanceTest, NothingToDrawIsAnInvalidRandom) {
  WeightedChanceGenerator<int> empty;
  Random random(3);
  Log::ScopedCapture capture;
  EXPECT_FALSE(empty.GenerateWeightedResult(random).has_value());
  EXPECT_TRUE(capture.Contains("Invalid random"));

  WeightedChanceGenerator<int> zeros{{0.0f, 1}, {0.0f, 2}};
  EXPECT_EQ(zeros.GenerateWeightedResult(random), 1) << "all weights 0: the first entry";
  WeightedChanceGenerator<int> one{{3.0f, 7}};
  one.RemoveChance(7);
  EXPECT_FALSE(one.GenerateWeightedResult(random).has_value());
}

TEST(WeightedChanceTest, SeededDrawsFollowTheWeights) {
  // 100,000 draws: one standard deviation of a share is at most 0.0015, so 0.006 is 4 of them.
  const auto chances = SeventyTwentyTen();
  Random random(20240611);
  std::map<std::string, int> counts;
  constexpr int Draws = 100000;
  for (int i = 0; i < Draws; ++i) ++counts[chances.GenerateWeightedResult(random).value_or("none")];
  EXPECT_EQ(counts.count("none"), 0u);
  EXPECT_NEAR(counts["seventy"] / double(Draws), 0.7, 0.006);
  EXPECT_NEAR(counts["twenty"] / double(Draws), 0.2, 0.006);
  EXPECT_NEAR(counts["ten"] / double(Draws), 0.1, 0.006);
}

}  // namespace
}  // namespace bw
