// The generator: the same seed makes the same campaign, kinds arrive on the levels the curve
// names (and never earlier), every board can be cleared, and the first level is gentle.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "CampaignChecker.h"
#include "CampaignGenerator.h"
#include "game/level/LevelsManager.h"

namespace bw::campaign {
namespace {

// Generates levels from one fixed seed and checks properties of the results instead of stored
// boards. KindsOf turns a board into a set of kind names, which the tests compare with the curve's
// introductions, while ShapeOf turns it into a string for telling repeats and near copies apart.
// The arrival test applies the shipped rerolls; the others use the default variant or pick one
// themselves. Plans are also checked on their own for role and difficulty, without reading a
// board.
constexpr std::uint64_t Seed = CampaignGenerator::DefaultSeed;

// The kinds a board shows, by the names of the curve.
std::set<std::string> KindsOf(const LevelData& d) {
  std::set<std::string> k;
  if (d.IsZigZag) k.insert("zig-zag");
  for (int v : d.Board) {
    // The size of a code gives the kind and a minus sign marks fading, so both are tested apart:
    // -12 yields plain and fading.
    const int a = std::abs(v);
    if (a == 0 || a == 99) continue;
    if (a >= 1 && a <= 6) k.insert("tiny");
    // These tests are not exclusive: 48 counts as bronze here and as metal-switcher below, so a
    // metal's first level may come from either form.
    if (a == 21 || a == 48) k.insert("bronze");
    if (a == 22 || a == 47) k.insert("silver");
    if (a == 23 || a == 49) k.insert("gold");
    if (a == 24) k.insert("bomb");
    if (a == 20) k.insert("block");
    if (a == 61) k.insert("hlaser");
    if (a == 62) k.insert("vlaser");
    if (a == 63) k.insert("target");
    if (a >= 41 && a <= 46) k.insert("switcher");
    if (a >= 47 && a <= 49) k.insert("metal-switcher");
    if (v < 0) k.insert(a >= 21 && a <= 23 ? "fading-metal" : "fading");
    if (a >= 10 && a <= 15) k.insert("plain");
  }
  return k;
}

TEST(CampaignGeneratorTest, TheSameSeedMakesTheSameBoardsAndAnotherSeedOthers) {
  int differ = 0;
  for (int level = 1; level <= 60; ++level) {
    const auto a = CampaignGenerator::Generate(level, Seed), b = CampaignGenerator::Generate(level, Seed);
    EXPECT_EQ(a.Data.Board, b.Data.Board) << level;
    EXPECT_EQ(a.Pattern, b.Pattern) << level;
    // The comparison adds 1 for each level whose board changes with the seed.
    differ += CampaignGenerator::Generate(level, Seed + 1).Data.Board != a.Data.Board;
  }
  // Of 60 levels at least 55 must differ, which leaves room for level 1 and four chance matches.
  EXPECT_GE(differ, 55);  // level 1 is the same for every seed
}

TEST(CampaignGeneratorTest, EachKindArrivesOnItsLevelAndNotBefore) {
  // With the shipped rerolls: this is the campaign the files hold.
  const Rerolls rerolls = Rerolls::Load(Rerolls::DefaultPath());
  ASSERT_FALSE(rerolls.All().empty());
  // emplace keeps an existing entry, and levels are visited in rising order, so each kind holds
  // the first level that shows it.
  std::map<std::string, int> first;
  for (int level = 1; level <= CampaignGenerator::Levels; ++level)
    for (const auto& kind : KindsOf(CampaignGenerator::Generate(level, Seed, rerolls.VariantOf(level)).Data))
      first.emplace(kind, level);
  for (const auto& intro : CampaignGenerator::Intros()) {
    // Checked before the lookup, because operator[] would insert a missing kind with level 0 and
    // blur the failure.
    ASSERT_TRUE(first.count(std::string(intro.Kind))) << intro.Kind;
    EXPECT_EQ(first[std::string(intro.Kind)], intro.Level) << intro.Kind;
  }
}

TEST(CampaignGeneratorTest, EveryBoardCanBeClearedAndFits) {
  std::map<LevelRole, int> roles;
  for (int level = 1; level <= CampaignGenerator::Levels; ++level) {
    auto g = CampaignGenerator::Generate(level, Seed);
    const auto faults = CampaignChecker::CheckLevel(g.Data, "Level_" + std::to_string(level) + ".json");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    ++roles[g.Plan.Role];
  }
  EXPECT_EQ(roles[LevelRole::Boss], 50);      // every tenth level
  // 49 bosses have a level after them and there are 50 middles: 49 + 50 = 99.
  EXPECT_EQ(roles[LevelRole::Breather], 99);  // after each boss and in the middle of each ten
}

TEST(CampaignGeneratorTest, TheFirstLevelIsAFewPlainRows) {
  const auto g = CampaignGenerator::Generate(1, Seed);
  int bricks = 0;
  for (int v : g.Data.Board) {
    if (v == 0) continue;
    EXPECT_TRUE(v >= 10 && v <= 15) << v;
    ++bricks;
  }
  EXPECT_LE(bricks, 30);
  // Comparing the whole set also catches the zig-zag flag, which the loop over the cells can't
  // see.
  EXPECT_EQ(KindsOf(g.Data), std::set<std::string>{"plain"});
}

TEST(CampaignGeneratorTest, DifficultyRisesAlongTheMapWithRestsAndBosses) {
  // Level 250 is itself a boss, so the climb to 499, an ordinary level, must outweigh the boss's
  // extra difficulty.
  EXPECT_LT(CampaignGenerator::PlanFor(2).Difficulty, CampaignGenerator::PlanFor(250).Difficulty);
  EXPECT_LT(CampaignGenerator::PlanFor(250).Difficulty, CampaignGenerator::PlanFor(499).Difficulty);
  // Stops at chapter 49, whose breather is level 491; the boss at 500 would ask for a plan for
  // level 501.
  for (int chapter = 1; chapter < 50; ++chapter) {
    const int boss = chapter * 10;
    EXPECT_EQ(CampaignGenerator::PlanFor(boss).Role, LevelRole::Boss);
    EXPECT_EQ(CampaignGenerator::PlanFor(boss + 1).Role, LevelRole::Breather);
    EXPECT_LT(CampaignGenerator::PlanFor(boss + 1).Difficulty, CampaignGenerator::PlanFor(boss).Difficulty);
    EXPECT_LT(CampaignGenerator::PlanFor(boss - 1).Difficulty, CampaignGenerator::PlanFor(boss).Difficulty);
  }
}

TEST(CampaignGeneratorTest, AShapeIsWhereTheBlocksAreAndNearCopiesLookAlike) {
  LevelData base;  // 28 blocks
  base.Rows = 3;
  base.Cols = 10;
  base.Board.assign(30, 10);
  base.Board[0] = base.Board[9] = 0;
  struct Case {
    const char* What;
    void (*Change)(LevelData&);
    bool Same, Alike;
  } cases[] = {
      {"other colours and kinds",
       [](LevelData& d) {
         // Empty cells must stay empty here, or the top corners would fill in and the shape would
         // change.
         for (int& v : d.Board)
           if (v) v = 13;
         d.Board[12] = 23, d.Board[14] = -24, d.Board[15] = 20;
       },
       true, true},
      {"empty rows above and below",
       [](LevelData& d) {
         // Two rows of 99 above and one of 0 below bring the board to 60 cells, matching 6 rows of
         // 10. Both codes count as empty.
         d.Rows = 6;
         d.Board.insert(d.Board.begin(), 20, 99);
         d.Board.insert(d.Board.end(), 10, 0);
       },
       true, true},
      {"one cell moved",
       [](LevelData& d) {
         // Moving the gap changes two cells out of 30: the strings differ, yet the shapes still
         // count as alike.
         d.Board[0] = 10;
         d.Board[1] = 0;
       },
       false, true},
      {"the bottom corners cut", [](LevelData& d) { d.Board[20] = d.Board[21] = d.Board[28] = d.Board[29] = 0; }, false,
       false},
      {"zig-zag rows",
       [](LevelData& d) {
         d.IsZigZag = true;
         d.Board[19] = 0;  // never read
       },
       false, false},
      {"wider cells", [](LevelData& d) { d.Cols = 8, d.Board.resize(24); }, false, false},
  };
  const std::string shape = CampaignGenerator::ShapeOf(base);
  for (const auto& c : cases) {
    LevelData d = base;
    c.Change(d);
    EXPECT_EQ(CampaignGenerator::ShapeOf(d) == shape, c.Same) << c.What;
    EXPECT_EQ(CampaignGenerator::ShapesAlike(CampaignGenerator::ShapeOf(d), shape), c.Alike) << c.What;
  }
}

TEST(CampaignGeneratorTest, AVariantIsDrawnUntilItsShapeIsFree) {
  const std::string first = CampaignGenerator::ShapeOf(CampaignGenerator::Generate(42, Seed, 0).Data);
  GeneratedLevel g;
  // Only the shape of variant 0 is refused and the search begins at 0, so the answer has to be 1
  // or more.
  const int v = CampaignGenerator::VariantAvoiding(
      42, Seed, 0, [&](const std::string& shape) { return shape == first; }, &g);
  ASSERT_GE(v, 1);
  EXPECT_NE(CampaignGenerator::ShapeOf(g.Data), first);
  // The returned number alone is enough to rebuild the board left in g.
  EXPECT_EQ(g.Data.Board, CampaignGenerator::Generate(42, Seed, v).Data.Board);
  // Level 1 has one board: when its shape is taken there is no way out.
  EXPECT_EQ(CampaignGenerator::VariantAvoiding(
                1, Seed, 0, [](const std::string&) { return true; }, &g),
            -1);
}

}  // namespace
}  // namespace bw::campaign
