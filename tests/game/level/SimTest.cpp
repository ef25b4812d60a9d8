// The level tools: the autoplay bot playing the first levels of the map headless (it wins, never runs
// out of time, never loses a ball outside the field), the shipped levels themselves, the
// board dump and the errors of both commands.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/level/LevelCommands.h"
#include "game/level/LevelData.h"
#include "game/level/LevelResult.h"
#include "game/level/LevelsManager.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

constexpr int SimulatedLevels = 20;  // the first levels of the map; docs/campaign.md has the table for all
constexpr int ShippedLevels = 500;

TEST(SimTest, TheBotWinsTheShippedLevelsWithinTheirMoves) {
  int runs = 0, wins = 0;
  for (int level = 1; level <= SimulatedLevels; ++level) {
    for (std::uint64_t seed : {11u, 12u}) {
      LevelCommands::SimOptions o;
      o.Level = level;
      o.Seed = seed;
      const auto r = LevelCommands::Simulate(o);
      SCOPED_TRACE(LevelCommands::SimResultJson(r));
      ASSERT_NE(r.Result, LevelCommands::Outcome::Error) << r.Error;
      EXPECT_NE(r.Result, LevelCommands::Outcome::Timeout);
      EXPECT_EQ(r.SafeAreaRescues, 0);
      if (r.Result == LevelCommands::Outcome::Lose) {
        EXPECT_EQ(r.Fail, FailType::OutOfMoves);  // never a ball lost
      }
      if (r.Result == LevelCommands::Outcome::Won) {
        EXPECT_EQ(r.BricksLeft, 0);
        EXPECT_GE(r.Stars, 1);
      }
      ++runs;
      wins += r.Result == LevelCommands::Outcome::Won ? 1 : 0;
    }
  }
  EXPECT_GE(wins * 10, runs * 9) << wins << " of " << runs;
}

// A win's stars are one number: the level's result, what the win saved under the level's key,
// and the targets the score the win screen ends on reaches. A sample across the campaign, with
// level 56, whose three blasted blocks (60 points) lift it from one star to two.
TEST(SimTest, TheStarsOfAWinAreTheStarsSaved) {
  const Resources resources(Resources::FindDataRoot());
  std::vector<int> sample = {56};
  for (int level = 25; level <= ShippedLevels; level += 25) sample.push_back(level);
  int wins = 0;
  for (int level : sample) {
    LevelCommands::SimOptions o;
    o.Level = level;
    const auto r = LevelCommands::Simulate(o);
    SCOPED_TRACE(LevelCommands::SimResultJson(r));
    ASSERT_NE(r.Result, LevelCommands::Outcome::Error) << r.Error;
    if (r.Result != LevelCommands::Outcome::Won) continue;
    ++wins;
    std::string error;
    const auto data = LevelData::Read(resources, level, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(r.Stars, r.SavedStars);
    EXPECT_EQ(r.Stars, LevelResult::StarsFor(r.Score, data->Target1, data->Target2, data->Target3));
    if (level == 56) {
      EXPECT_EQ(r.Stars, 2);
      EXPECT_LT(r.Score - 60, data->Target2);
    }
  }
  EXPECT_GE(wins, static_cast<int>(sample.size()) / 2) << "too few wins to compare";
}

TEST(SimTest, TheSameSeedPlaysTheSameGame) {
  LevelCommands::SimOptions o;
  o.Level = 7;
  o.Seed = 3;
  EXPECT_EQ(LevelCommands::SimResultJson(LevelCommands::Simulate(o)),
            LevelCommands::SimResultJson(LevelCommands::Simulate(o)));
}

// A simulation leaves undone what only shows (the ball's trail): the games must be the very
// same as the ones a player would see, on a board with bonuses, lasers and bombs as well.
TEST(SimTest, AnUnseenGameIsTheGameAPlayerSees) {
  for (const int level : {7, 90, 260}) {
    SCOPED_TRACE(level);
    LevelCommands::SimOptions o;
    o.Level = level;
    o.Seed = 2;
    o.MaxSeconds = 60.0f;
    o.Unseen = false;
    const std::string seen = LevelCommands::SimResultJson(LevelCommands::Simulate(o));
    o.Unseen = true;
    EXPECT_EQ(LevelCommands::SimResultJson(LevelCommands::Simulate(o)), seen);
  }
}

TEST(SimTest, ARunOutOfTimeIsATimeout) {
  LevelCommands::SimOptions o;
  o.Level = 1;
  o.MaxSeconds = 5.0f;
  const auto r = LevelCommands::Simulate(o);
  EXPECT_EQ(r.Result, LevelCommands::Outcome::Timeout);
  EXPECT_NE(LevelCommands::SimResultJson(r).find("\"result\":\"Timeout\""), std::string::npos);
}

TEST(SimTest, ABallWedgedBetweenBricksIsLetOutAndTheLevelEnds) {
  // On this board, with this seed, the ball gets squeezed between the lasers of the right
  // column next to a fading brick and the physics holds it still: without help the level would
  // never end (no paddle hit, no lost ball).
  LevelData d;
  d.Rows = 11;
  d.Cols = 10;
  d.Moves = 140;
  d.Target1 = 4300, d.Target2 = 5740, d.Target3 = 5840;
  d.Board = {21,  21,  21,  21,  21,  21,  21, 21, 21, 21,  61,  49,  49,  49,  49,  49,  49,  49, 49,  61,  49,  49,
             49,  49,  49,  49,  49,  49,  49, 49, 61, -11, -11, -11, -11, -11, -11, -11, -11, 61, -11, -11, -11, -11,
             -11, -11, -11, -11, -11, -11, 61, 12, 63, 12,  12,  12,  12,  63,  12,  61,  12,  12, 12,  12,  12,  12,
             12,  12,  12,  12,  61,  10,  10, 10, 10, 10,  10,  10,  10,  61,  10,  10,  10,  10, 10,  10,  10,  10,
             10,  10,  61,  13,  13,  13,  13, 13, 13, 13,  13,  61,  13,  13,  13,  13,  13,  13, 13,  13,  13,  13};
  LevelCommands::SimOptions o;
  o.Level = 154;
  o.Data = d;
  o.Seed = 4;
  const auto r = LevelCommands::Simulate(o);
  SCOPED_TRACE(LevelCommands::SimResultJson(r));
  EXPECT_NE(r.Result, LevelCommands::Outcome::Timeout);
  EXPECT_NE(r.Result, LevelCommands::Outcome::Error);
}

TEST(SimTest, ABallLoopingOverALaserOfTheTopRowComesDownAndTheLevelEnds) {
  // An earlier draw of level 297: with this seed the ball gets into the gap over the lasers of
  // the second row, going almost straight up, and bounces between them and the top wall, never
  // breaking a brick or reaching the paddle. Nothing counts a laser as a block, so only the
  // ball's turns show that it is trapped.
  LevelData d;
  d.Rows = 12;
  d.Cols = 10;
  d.Moves = 165;
  d.Target1 = 4850, d.Target2 = 6440, d.Target3 = 6780;
  d.Board = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   //
             0,  0,  0,  0,  62, 62, 0,  0,  0,  0,   //
             0,  0,  0,  3,  49, 49, 3,  0,  0,  0,   //
             0,  0,  3,  3,  49, 49, 3,  3,  0,  0,   //
             0,  3,  3,  3,  49, 49, 3,  3,  3,  0,   //
             3,  3,  3,  3,  49, 49, 3,  3,  3,  3,   //
             61, 49, 49, 49, 49, 49, 49, 49, 49, 61,  //
             10, 10, 10, 10, 49, 49, 10, 10, 10, 10,  //
             10, 10, 10, 10, 49, 49, 10, 10, 10, 10,  //
             61, 10, 10, 10, 49, 49, 10, 10, 10, 61,  //
             10, 10, 10, 10, 49, 49, 10, 10, 10, 10,  //
             10, 10, 10, 10, 49, 49, 10, 10, 10, 10};
  LevelCommands::SimOptions o;
  o.Level = 297;
  o.Data = d;
  o.Seed = 8;
  const auto r = LevelCommands::Simulate(o);
  SCOPED_TRACE(LevelCommands::SimResultJson(r));
  EXPECT_NE(r.Result, LevelCommands::Outcome::Timeout);
  EXPECT_NE(r.Result, LevelCommands::Outcome::Error);
}

// Boards as large as a level file may hold, of the kinds that once froze the game (broken bricks
// piling up in the physics): one of bombs only, and a zig-zag one of bricks, bombs, both lasers
// and target blocks. Both are played to the win, whose sequence stays short however many blocks
// it has to blast.
TEST(SimTest, TheLargestBoardsPlayToTheirEnd) {
  LevelData bombs;
  bombs.Rows = 64;
  bombs.Cols = 32;
  bombs.Moves = 999;
  bombs.Board.assign(64 * 32, 24);
  LevelData mixed = bombs;
  mixed.IsZigZag = true;
  const int codes[] = {10, 24, 61, 62, 63};
  for (std::size_t i = 0; i < mixed.Board.size(); ++i) mixed.Board[i] = codes[(i * 7 + i / 32) % 5];
  for (const LevelData& board : {bombs, mixed}) {
    LevelCommands::SimOptions o;
    o.Data = board;
    o.MaxSeconds = 120.0f;
    const auto r = LevelCommands::Simulate(o);
    SCOPED_TRACE(LevelCommands::SimResultJson(r));
    EXPECT_EQ(r.Result, LevelCommands::Outcome::Won);
    EXPECT_FALSE(r.WallTimeout);
    EXPECT_LT(r.GameSeconds, 60.0);
  }
}

TEST(ShippedLevelsTest, TheLevelsTeachEveryKindOfCell) {
  const Resources data(Resources::FindDataRoot());
  std::set<std::string> families;
  for (int level = 1; level <= ShippedLevels; ++level) {
    std::string error;
    auto d = LevelData::Read(data, level, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_GT(d->Moves, 0) << level;
    EXPECT_LT(d->Target1, d->Target2) << level;
    EXPECT_LT(d->Target2, d->Target3) << level;
    if (d->IsZigZag) families.insert("zig-zag");
    for (int code : d->Board) {
      if (LevelsManager::IsEmptyCode(code)) continue;
      if (code < 0) families.insert("fading");
      const int a = std::abs(code);
      if (a >= 1 && a <= 9) families.insert("tiny");
      if (a >= 10 && a <= 15) families.insert("plain");
      if (a >= 21 && a <= 23) families.insert("metal");
      if (a == 24) families.insert("bomb");
      if (a == 20) families.insert("block");
      if (a >= 41 && a <= 50) families.insert("switcher");
      if (a == 61 || a == 62) families.insert("laser");
      if (a == 63) families.insert("target");
    }
  }
  EXPECT_EQ(families, (std::set<std::string>{"tiny", "plain", "metal", "bomb", "block", "switcher", "laser", "target",
                                             "fading", "zig-zag"}));
}

TEST(BoardCommandTest, TheBoardDumpListsEveryBlockWithItsGeometry) {
  LevelCommands::BoardOptions o;
  LevelData d;
  d.Rows = 2;
  d.Cols = 2;
  d.Moves = 12;
  d.Target3 = 90;
  d.Board = {-15, 20, 0, 62};
  o.Data = d;
  o.Level = 4;
  o.ScreenWidth = 1400;
  o.ScreenHeight = 2000;
  o.Dpi = 244;
  std::string error;
  const auto text = LevelCommands::BoardJson(o, &error);
  ASSERT_TRUE(text) << error;
  const auto j = nlohmann::json::parse(*text);
  EXPECT_EQ(j["LevelNumber"], 4);
  EXPECT_EQ(j["Moves"], 12);
  EXPECT_EQ(j["Target3"], 90);
  EXPECT_EQ(j["SumBricks"], 1);
  EXPECT_DOUBLE_EQ(j["startX"].get<double>(), -2.85);
  EXPECT_DOUBLE_EQ(j["cellWidth"].get<double>(), 2.8272);  // 5.7 * (0.5 - 0.004)
  EXPECT_DOUBLE_EQ(j["cellHeight"].get<double>(), 1.4136);
  EXPECT_DOUBLE_EQ(j["gap"].get<double>(), 0.0228);
  EXPECT_DOUBLE_EQ(j["parentY"].get<double>(), 0.426);
  ASSERT_EQ(j["blocks"].size(), 3u);
  const auto& first = j["blocks"][0];
  EXPECT_EQ(first["BlockId"], 1);
  EXPECT_EQ(first["code"], -15);
  EXPECT_EQ(first["type"], "Yellow");
  EXPECT_EQ(first["template"], "brick");
  EXPECT_EQ(first["fading"], true);
  EXPECT_EQ(j["blocks"][1]["IsSpecialBrick"], true);
  EXPECT_EQ(j["blocks"][1]["ScoreBrick"], 10);
  EXPECT_EQ(j["blocks"][2]["template"], "vlaser");
  EXPECT_NEAR(first["x"].get<double>(), -2.85 + 2.8272 / 2 + 0.0114, 1e-5);
  EXPECT_NEAR(first["y"].get<double>(), j["startY"].get<double>() - 1.4136 / 2 - 0.0228, 1e-5);
}

TEST(BoardCommandTest, ALevelFileChoiceNamesTheFileAndItsProblem) {
  storetest::StoreTestFolder folder;
  const auto bad = folder.Path() / "Level_31.json";
  std::ofstream(bad) << R"({"Rows": 4, "Cols": 10, "Board": [10, 10]})";
  const auto notJson = folder.Path() / "broken.json";
  std::ofstream(notJson) << "{ nope";
  const auto good = folder.Path() / "Level_12.json";
  std::ofstream(good) << R"({"Rows": 1, "Cols": 2, "Board": [10, 11], "Moves": 9})";
  EXPECT_EQ(LevelCommands::LevelNumberFromFileName(bad), 31);
  EXPECT_EQ(LevelCommands::LevelNumberFromFileName(notJson), 0);

  struct Case {
    int level;
    std::filesystem::path file;
    bool ok;
    int levelOut;
    std::string message;  // in the error when not ok
  } cases[] = {
      {0, good, true, 12, ""},  // the file's own number
      {5, good, true, 5, ""},   // unless a number is given
      {0, notJson, false, 0, notJson.string() + ": invalid JSON at line 1"},
      {0, bad, false, 0, bad.string() + ": \"Board\" has 2 cells, fewer than the 40"},
      {0, "/dev/zero", false, 0, "/dev/zero: not a regular file"},
      {0, folder.Path() / "none.json", false, 0, "none.json: not found"},
      {7, {}, true, 7, ""},  // no file: the shipped level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    int level = 0;
    std::optional<LevelData> data;
    std::string error;
    ASSERT_EQ(LevelCommands::ResolveLevelChoice(c.level, c.file, &level, &data, &error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(level, c.levelOut);
      EXPECT_EQ(data.has_value(), !c.file.empty());
    } else {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace bw
