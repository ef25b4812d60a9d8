// The checker on small bad levels: each fault is one line that names the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CampaignChecker.h"

namespace bw::campaign {
namespace {

LevelData Good() {
  LevelData d;
  d.Rows = 3;
  d.Cols = 10;
  d.Moves = 30;
  d.Target1 = 100;
  d.Target2 = 200;
  d.Target3 = 300;
  d.Board.assign(30, 10);
  return d;
}

TEST(CampaignCheckerTest, AGoodLevelHasNoFaults) {
  EXPECT_TRUE(CampaignChecker::CheckLevel(Good(), "Level_3.json").empty());
}

TEST(CampaignCheckerTest, EachFaultIsOneLineNamingTheFile) {
  struct Case {
    const char* What;
    void (*Break)(LevelData&);
    std::string Expected;  // a part of the one fault line
  } cases[] = {
      {"unknown code", [](LevelData& d) { d.Board[12] = 77; }, "unknown cell code 77 (row 1, column 2)"},
      {"nothing to clear", [](LevelData& d) { d.Board.assign(30, 20); }, "no brick to clear"},
      {"zero moves", [](LevelData& d) { d.Moves = 0; }, "Moves must be positive, not 0"},
      {"targets not ascending", [](LevelData& d) { d.Target3 = 200; }, "Target3 (200) must be above Target2 (200)"},
      {"no first target", [](LevelData& d) { d.Target1 = 0; }, "Target1 must be positive, not 0"},
      {"extra cells", [](LevelData& d) { d.Board.push_back(10); }, "\"Board\" has 31 cells, not Rows x Cols"},
      {"walled in",
       [](LevelData& d) {
         for (int c = 0; c < 10; ++c) d.Board[static_cast<std::size_t>(10 + c)] = 20;  // a shelf with no gap
       },
       "walled in"},
  };
  for (const auto& c : cases) {
    LevelData d = Good();
    c.Break(d);
    const auto faults = CampaignChecker::CheckLevel(d, "data/Levels/Level_3.json");
    ASSERT_EQ(faults.size(), 1u) << c.What << (faults.empty() ? "" : ": " + faults[0]);
    EXPECT_EQ(faults[0].rfind("data/Levels/Level_3.json: ", 0), 0u) << faults[0];
    EXPECT_NE(faults[0].find(c.Expected), std::string::npos) << c.What << ": " << faults[0];
  }
}

TEST(CampaignCheckerTest, ATallBoardDoesNotFitOverThePaddle) {
  LevelData d = Good();
  d.Rows = 16;  // fits the phone, not the tablet, whose field starts lower
  d.Board.assign(160, 10);
  const auto faults = CampaignChecker::CheckLevel(d, "Level_9.json");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("on a tablet the lowest row reaches down"), std::string::npos) << faults[0];
  d.Rows = 15;
  d.Board.assign(150, 10);
  EXPECT_TRUE(CampaignChecker::CheckLevel(d, "Level_9.json").empty());
}

}  // namespace
}  // namespace bw::campaign
