// The checker on small bad levels: each fault is one line that names the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CampaignChecker.h"
#include "LevelFileText.h"

namespace bw::campaign {
namespace {

// Starts from one small level that passes and damages copies of it, so that a returned fault can
// be pinned to the change just made. The single-level tests hand the damaged copy straight to
// CheckLevel. The last test writes several variants to a temporary folder as numbered files,
// because CheckFolder compares each board with earlier levels. Rows, Cols and Board have to be
// changed together, or the cell count becomes a fault of its own.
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
      {"third target ten over the second", [](LevelData& d) { d.Target3 = 210; },
       "Target3 (210) is only 10 above Target2 (200)"},
      {"gap under a twentieth of the third target",
       [](LevelData& d) {
         d.Target2 = 2000;
         d.Target3 = 2090;  // 90 < 2090 / 20
       },
       "Target3 (2090) is only 90 above Target2 (2000)"},
      {"gap no more than a gold brick",
       [](LevelData& d) {
         // The gold brick raises the gap the targets need: 400 - 200 is 200, equal to that brick's
         // score, and equality is still refused.
         d.Board[5] = 23;
         d.Target3 = 400;
       },
       "than one brick's score (200)"},
      {"extra cells", [](LevelData& d) { d.Board.push_back(10); }, "\"Board\" has 31 cells, not Rows x Cols"},
      {"walled in",
       [](LevelData& d) {
         // Cells 10 to 19 are the middle row of three, so the top row is cut off while the bottom
         // row stays in reach.
         for (int c = 0; c < 10; ++c) d.Board[static_cast<std::size_t>(10 + c)] = 20;  // a shelf with no gap
       },
       "walled in"},
  };
  for (const auto& c : cases) {
    LevelData d = Good();
    c.Break(d);
    const auto faults = CampaignChecker::CheckLevel(d, "data/Levels/Level_3.json");
    // Exactly one fault is wanted, so a change that trips a second rule fails here too. ASSERT
    // also guards the faults[0] reads below.
    ASSERT_EQ(faults.size(), 1u) << c.What << (faults.empty() ? "" : ": " + faults[0]);
    // rfind from position 0 matches only at the start of the line, so this is a prefix test.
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
  // One row fewer passes, which pins the limit between 15 and 16 rows.
  d.Rows = 15;
  d.Board.assign(150, 10);
  EXPECT_TRUE(CampaignChecker::CheckLevel(d, "Level_9.json").empty());
}

TEST(CampaignCheckerTest, ABoardsShapeAndItsNearCopiesComeBackNoSoonerThanFiftyLevelsLater) {
  namespace fs = std::filesystem;
  // mkdtemp overwrites the X's in place, so the string must be writable and afterwards holds the
  // folder's real name.
  std::string pattern = (fs::temp_directory_path() / "bw-levels-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  auto write = [&](int n, const LevelData& d) {
    // The temporary stream closes at the end of the statement, so each file is complete before
    // CheckFolder reads it.
    std::ofstream(dir / ("Level_" + std::to_string(n) + ".json")) << LevelFileText(d);
  };
  LevelData a = Good();
  for (int c = 0; c < 10; c += 3) a.Board[static_cast<std::size_t>(20 + c)] = 0;  // a notched bottom row
  LevelData recoloured = a;
  for (int& v : recoloured.Board)
    if (v == 10) v = 14;
  recoloured.Board[3] = 21;
  LevelData lower = a;  // the same board one row lower
  lower.Rows = 4;
  lower.Board.insert(lower.Board.begin(), 10, 0);
  LevelData roofed = a;  // four blocks fewer out of 26: another shape
  roofed.Board[0] = roofed.Board[1] = roofed.Board[8] = roofed.Board[9] = 0;
  LevelData nudged = a;  // a notch one cell over: a near copy
  // Cell 23 filled and cell 24 emptied make the two differing cells that the last fault quotes.
  nudged.Board[23] = 10;
  nudged.Board[24] = 0;
  write(1, a);
  write(40, recoloured);  // 39 levels after 1
  write(70, lower);       // 30 after 40
  write(80, roofed);
  write(100, nudged);  // 30 after 70
  write(151, a);       // 51 after 100: far enough
  const auto faults = CampaignChecker::CheckFolder(dir, 1);
  // Removed before the assertions, since a failing ASSERT leaves the test at once and would leave
  // the folder behind.
  fs::remove_all(dir);
  ASSERT_EQ(faults.size(), 3u) << (faults.empty() ? "" : faults[0]);
  EXPECT_NE(faults[0].find("Level_40.json: the board looks like level 1's, 39 levels before (0 cells differ)"),
            std::string::npos)
      << faults[0];
  EXPECT_NE(faults[1].find("Level_70.json: the board looks like level 40's, 30 levels before"), std::string::npos)
      << faults[1];
  EXPECT_NE(faults[2].find("Level_100.json: the board looks like level 70's, 30 levels before (2 cells differ)"),
            std::string::npos)
      << faults[2];
}

}  // namespace
}  // namespace bw::campaign
