// The board builder on the real engine: level files and their errors, the geometry on phones
// and tablets, the cell codes (counting, templates, kinds, scores, fading), zig-zag rows, the
// grow-in animation, extra bombs, the move-limit key and the star count.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SignalBus.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/level/BlockBase.h"
#include "game/level/GameFxController.h"
#include "game/level/GameManager.h"
#include "game/level/GameStateController.h"
#include "game/level/IBonusManager.h"
#include "game/level/LevelData.h"
#include "game/level/LevelHarness.h"
#include "game/level/LevelsManager.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

using storetest::StoreTestFolder;

// Feeds level data to the board builder and checks what is parsed, built and laid out. The fixture
// opens a LevelHarness over two temporary folders, one for level files and one for the player's
// store, and adds effects, a board parent and a LevelsManager. Most board tests hand a LevelData
// to PresetLevel and then call GetLevel, while the file tests write JSON into the data folder and
// load from there. Parsing is tested on LevelData alone, and the last test loads a whole level
// scene to see where an unplayable file leads.
LevelData Board(int rows, int cols, std::vector<int> cells, bool zigZag = false) {
  LevelData d;
  d.Rows = rows;
  d.Cols = cols;
  d.Moves = 30;
  d.Board = std::move(cells);
  d.IsZigZag = zigZag;
  return d;
}

// The parent folders are made first because ofstream does not create them. The stream is a
// temporary, closed at the end of its statement, so the text can be read as soon as this returns.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A level scene reduced to the board: effects, the board parent and the builder.
class BoardFixture : public ::testing::Test {
 protected:
  explicit BoardFixture(Screen screen = Screen{}, float halfHeight = 5.0f)
      : _level(Options(_data.Path(), _saves.Path(), screen, halfHeight)) {
    Container& services = _level.Services();
    // Bound before the effects and the builder are created from the same services, so that it is
    // there for whatever they resolve.
    services.BindSingle<IBonusManager, NoBonusManager>();
    GameFxController::Create(engine, services);
    board = &engine.CreateObject("Board");
    levels = &engine.CreateObject("Levels").AddInjectedComponent<LevelsManager>(services, services);
    levels->ParentBrick = board;
  }
  static LevelHarnessOptions Options(const std::filesystem::path& data, const std::filesystem::path& saves,
                                     Screen screen, float halfHeight) {
    LevelHarnessOptions o;
    o.DataDir = data;
    o.SaveDir = saves;
    o.DeviceScreen = screen;
    o.CameraHalfHeight = halfHeight;
    return o;
  }

  // The preset has to be set before GetLevel, which then builds from it without a level file. A
  // failed load is reported with EXPECT because ASSERT cannot be used in a function that returns a
  // value. Animation is off by default, so blocks have their full size at once and geometry can be
  // checked without running frames.
  LevelsManager& Build(const LevelData& data, int level = 1, bool animate = false) {
    levels->doAnimationCreateBrick = animate;
    levels->PresetLevel(data);
    EXPECT_TRUE(levels->GetLevel(level));
    return *levels;
  }
  void WriteLevel(int level, const std::string& text) { WriteFile(_data.Path() / LevelData::PathFor(level), text); }
  IKeyValueStore& Store() { return _level.Store(); }
  void Run(float seconds) {
    // The small slack keeps rounding in the summed float from adding a frame: 0.48 s is meant to
    // be 24 steps of 0.02 s, not 25.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) engine.Frame(0.02f);
  }

  // The order of these members matters: the folders come before the harness, whose options read
  // their paths during construction, and the references below are taken from the harness, so they
  // must follow it.
  StoreTestFolder _data, _saves;
  LevelHarness _level;
  Engine& engine = _level.GetEngine();
  Camera& camera = _level.MainCamera();
  GameObject* board = nullptr;
  LevelsManager* levels = nullptr;
};

// ---- Level files ---------------------------------------------------------------------------

TEST(LevelDataTest, MissingKeysReadAsZeroAndBadFilesNameFileAndProblem) {
  std::string error;
  auto minimal =
      LevelData::FromJson(nlohmann::json::parse(R"({"Rows": 1, "Cols": 2, "Board": [10, 11]})"), "x", &error);
  ASSERT_TRUE(minimal) << error;
  // The JSON above has no move limit, targets or zig-zag key; their absence is no error.
  EXPECT_EQ(minimal->Moves, 0);
  EXPECT_EQ(minimal->Target3, 0);
  EXPECT_FALSE(minimal->IsZigZag);

  // Boards that may look odd but are legal: one row of 40, a zig-zag board whose shifted last row
  // leaves out its last cell (never read), codes past the board (ignored).
  for (const char* legal : {R"({"Rows": 1, "Cols": 40, "Board": [10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,
                                 10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,10]})",
                            R"({"Rows": 2, "Cols": 3, "Board": [1, 1, 1, 1, 1], "IsZigZag": true})",
                            R"({"Rows": 1, "Cols": 1, "Board": [1, 2, 3], "Moves": 99999})"}) {
    // The 2 x 3 zig-zag board reads 3 + 2 = 5 cells and has exactly 5. 99999 is the highest move
    // limit accepted, as the refused cases below show.
    EXPECT_TRUE(LevelData::FromJson(nlohmann::json::parse(legal), "x", &error)) << legal << " -> " << error;
  }

  // Each problem is a fragment looked for in the message. Some cases separate neighbouring rules:
  // 64 x 33 keeps both sides within 256 but has 2112 cells, over the limit of 2048; a missing Rows
  // reads as 0 and so fails the size check, not the type check. The large numbers are picked for
  // what a narrowing would do: 4294967296 is 2^32 and would become 0, an empty cell, in 32 bits,
  // and 18446744073709551615 is 2^64 - 1, which would turn into -1 as a signed number.
  struct Case {
    const char* json;
    const char* problem;
  } cases[] = {
      {R"([1, 2])", "must be a JSON object"},
      {R"({"Rows": "ten", "Cols": 2, "Board": [1, 1]})", "\"Rows\" must be an integer"},
      {R"({"Rows": 1, "Cols": 2, "Board": [1, "x"]})", "\"Board\" element 1"},
      {R"({"Rows": 1, "Cols": 2, "Board": {"a": 1}})", "\"Board\" must be an array"},
      {R"({"Rows": 1, "Cols": 2, "Board": [1, 1], "IsZigZag": 1})", "\"IsZigZag\" must be true or false"},
      {R"({"Rows": 3, "Cols": 2, "Board": [1, 1, 1, 1, 1]})",
       "\"Board\" has 5 cells, fewer than the 6 a 3 x 2 board reads"},
      {R"({"Rows": 2, "Cols": 3, "Board": [1, 1, 1, 1], "IsZigZag": true})",
       "\"Board\" has 4 cells, fewer than the 5 a 2 x 3 zig-zag board reads"},
      {R"({"Rows": 0, "Cols": 10, "Board": []})", "Rows must be 1..256"},
      {R"({"Rows": 5, "Cols": -1, "Board": []})", "\"Cols\" is -1, outside 0..2147483647"},
      {R"({"Rows": 257, "Cols": 10, "Board": []})", "Rows must be 1..256 and Cols 1..256"},
      {R"({"Rows": 100000, "Cols": 100000, "Board": []})", "Rows must be 1..256"},
      {R"({"Rows": 64, "Cols": 33, "Board": []})", "the board is 64 x 33 = 2112 cells; at most 2048"},
      {R"({"Cols": 10})", "the board is 0 x 10"},
      // Numbers that do not fit are refused, never wrapped.
      {R"({"Rows": 1, "Cols": 1, "Board": [1], "Moves": 18446744073709551615})",
       "\"Moves\" is 18446744073709551615, outside 0..99999"},
      {R"({"Rows": 1, "Cols": 1, "Board": [1], "Moves": -5})", "\"Moves\" is -5, outside 0..99999"},
      {R"({"Rows": 1, "Cols": 1, "Board": [1], "Target2": 1.5})", "\"Target2\" must be an integer, not number 1.5"},
      {R"({"Rows": 1, "Cols": 2, "Board": [1, 4294967296]})",
       "\"Board\" element 1 is not a cell code (number 4294967296)"},
  };
  // The line quotes a few dozen characters of a bad element, never the element (a 50 MB text, or
  // thousands of nested arrays written out recursively).
  nlohmann::json huge = {{"Rows", 1}, {"Cols", 1}, {"IsZigZag", std::string(5'000'000, 'z')}};
  // The value has the wrong type and five million characters; the 120 allowed must hold the file
  // name, the problem and whatever is quoted.
  EXPECT_FALSE(LevelData::FromJson(huge, "Levels/Level_7.json", &error));
  EXPECT_LT(error.size(), 120u) << error.substr(0, 200);
  nlohmann::json nested = nlohmann::json::array();
  // Each pass wraps the array so far in a new one, giving 10000 further levels. The moves matter,
  // since copying a nested value walks down through all its levels again.
  for (int i = 0; i < 10000; ++i) {
    nlohmann::json outer = nlohmann::json::array();
    outer.push_back(std::move(nested));
    nested = std::move(outer);
  }
  nlohmann::json deep = {{"Rows", 1}, {"Cols", 1}};
  // Moved in for the same reason. The outermost array has one element, enough for a 1 x 1 board,
  // so the refusal has to come from that element being an array and not from a short board.
  deep["Board"] = std::move(nested);
  EXPECT_FALSE(LevelData::FromJson(deep, "Levels/Level_7.json", &error));
  EXPECT_LT(error.size(), 120u) << error.substr(0, 200);

  for (const auto& c : cases) {
    // Cleared so that a case cannot pass on the message left by the one before.
    error.clear();
    EXPECT_FALSE(LevelData::FromJson(nlohmann::json::parse(c.json), "Levels/Level_7.json", &error)) << c.json;
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the message begins with the name passed in.
    EXPECT_EQ(error.rfind("Levels/Level_7.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.json << " -> " << error;
  }
}

// Level 2 breaks off inside its object, level 3 has 3 of the 14 x 10 = 140 cells it needs, and
// level 9 is never written.
TEST_F(BoardFixture, UnplayableFilesAreRefusedBeforeAnythingIsBuilt) {
  WriteLevel(2, "{ \"Rows\": 2, ");
  WriteLevel(3, R"({"Rows": 14, "Cols": 10, "Board": [10, 10, 10]})");
  struct Case {
    int level;
    const char* problem;
  } cases[] = {{2, "Levels/Level_2.json: invalid JSON"},
               {3, "Levels/Level_3.json: \"Board\" has 3 cells, fewer than the 140 a 14 x 10 board reads"},
               {9, "Levels/Level_9.json: not found"}};
  for (const auto& c : cases) {
    // A new capture for each level, so a line logged for an earlier one cannot satisfy the check.
    // The problem must arrive both here and in LastError.
    Log::ScopedCapture log;
    EXPECT_FALSE(levels->GetLevel(c.level));
    EXPECT_NE(levels->LastError().find(c.problem), std::string::npos) << levels->LastError();
    EXPECT_TRUE(log.Contains(c.problem)) << c.level;
    EXPECT_FALSE(levels->isReady);
    // The builder has built nothing before this test, so a single block here would mean a refused
    // file got as far as building.
    EXPECT_TRUE(levels->BricksInGame.empty());
  }
}

TEST_F(BoardFixture, LevelZeroPlaysLevelOneAndTheMoveLimitIsKeptUnderItsKey) {
  WriteLevel(1, R"({"Rows": 1, "Cols": 1, "Moves": 25, "Target1": 10, "Target2": 20, "Target3": 30, "Board": [10]})");
  ASSERT_TRUE(levels->GetLevel(0));
  EXPECT_EQ(levels->LevelNumber, 1);
  EXPECT_EQ(levels->LimitLevel.Value(), 25);
  EXPECT_EQ(levels->TargetStar3, 30);
  // Despite its name the key holds the move limit, 25, and not the first star target, which is 10
  // in this file.
  EXPECT_EQ(Store().GetInt("TargetLevel1"), 25);

  // Equal to the stored value, or 0: nothing is written.
  struct Case {
    int stored, moves, expected;
  } cases[] = {{25, 25, 25}, {7, 0, 7}, {7, 40, 40}};
  for (const auto& c : cases) {
    // Sets what an earlier visit would have left: with 7 stored, a limit of 40 replaces it, while
    // a limit of 0 leaves the 7 in place.
    Store().SetInt("TargetLevel12", c.stored);
    LevelData d = Board(1, 1, {10});
    d.Moves = c.moves;
    levels->PresetLevel(d);
    // There is no file for level 12 in the data folder, so this can only succeed with the preset
    // board.
    ASSERT_TRUE(levels->LoadLevel(12));
    EXPECT_EQ(Store().GetInt("TargetLevel12"), c.expected) << c.stored << " " << c.moves;
  }
}

// ---- Geometry ------------------------------------------------------------------------------

struct ScreenCase {
  // Becomes part of the test's name, so it must be unique in the list and made of letters, digits
  // or underscores.
  const char* name;
  // Width and height in pixels, then pixels per inch. The diagonal in inches decides whether the
  // large-screen rule applies: 1080 x 1920 at 400 gives about 2203 / 400 = 5.5.
  Screen screen;
  // Half the camera's height in world units. The camera's width follows from the pixel ratio: 2 x
  // 5 x 1080 / 1920 = 5.625.
  float halfHeight;
  float playWidth;  // expected W after the large-screen rule
  // Top line of the board, 0.65 of the half height (3.25 for 5) unless the large-screen rule
  // lowers it.
  float startY;
};

class BoardGeometryTest : public BoardFixture, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // The parameter can be read this early because gtest sets it before it creates the fixture, and
  // GetParam is static.
  BoardGeometryTest() : BoardFixture(GetParam().screen, GetParam().halfHeight) {}
};

TEST_P(BoardGeometryTest, CellsFillThePlayWidthRowByRow) {
  const ScreenCase& c = GetParam();
  std::vector<int> cells(3 * 10, 10);
  LevelsManager& lm = Build(Board(3, 10, cells));

  EXPECT_FLOAT_EQ(lm.PlayWidth(), c.playWidth);
  EXPECT_FLOAT_EQ(lm.startY, c.startY);
  EXPECT_FLOAT_EQ(lm.startX, -c.playWidth / 2.0f);
  // Worked out in double from float constants and rounded once at the end. For a width of 5.7 the
  // brick is 5.7 x 0.096 = 0.5472 and the gap below 5.7 x 0.004 = 0.0228; together they make 0.57,
  // so ten columns fill the width.
  const float bw = static_cast<float>(static_cast<double>(c.playWidth) * static_cast<double>(0.1f - 0.004f));
  const float g = static_cast<float>(static_cast<double>(c.playWidth) * static_cast<double>(0.004f));
  EXPECT_FLOAT_EQ(lm.GetBaseBrickScale().x, bw);
  EXPECT_FLOAT_EQ(lm.GetBaseBrickScale().y, bw * 0.5f);
  EXPECT_FLOAT_EQ(lm.CellGap(), g);
  // A narrower play width lifts the parent a little: 5.7 gives 0.426 and 5.625 gives 0.4335.
  EXPECT_FLOAT_EQ(lm.ParentY(), (5.46f - c.playWidth) * 0.1f + 0.45f);
  EXPECT_FLOAT_EQ(board->LocalPosition().y, lm.ParentY());

  ASSERT_EQ(lm.BuiltBlocks().size(), 30u);
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 10; ++col) {
      // Blocks are listed row by row in the order of the codes, so row 2, column 3 is entry 23.
      const Vec2 at = lm.BuiltBlocks()[static_cast<std::size_t>(r * 10 + col)].Position;
      // Half a gap lies before the first column and a whole one between columns. With a width of
      // 5.7 the first centre is at -2.85 + 0.2736 + 0.0114 = -2.565.
      EXPECT_NEAR(at.x, lm.startX + bw / 2 + g / 2 + col * (bw + g), 1e-4f) << r << "," << col;
      // A brick is half as high as it is wide, so bw / 4 is half its height. Unlike the sides, the
      // top has a whole gap above the first row.
      EXPECT_NEAR(at.y, lm.startY - bw / 4 - g - r * (bw / 2 + g), 1e-4f) << r << "," << col;
    }
  // The row spans the play width exactly: gap/2 at both ends.
  const Vec2 last = lm.BuiltBlocks()[9].Position;
  EXPECT_NEAR(last.x + bw / 2 + g / 2, c.playWidth / 2, 1e-4f);
  // Every block has the cell size.
  EXPECT_TRUE(NearlyEqual(lm.BricksInGame.front()->Object().LocalScale(), lm.GetBaseBrickScale()));
}

// The expected values are written out as numbers, not computed by the test. For the 4:3 tablet,
// the camera is 10 x 1536 / 2048 = 7.5 wide and is clamped to 5.7; its top line is 3.25 x (1 -
// 0.25 x (7.5 / 5.7 - 1)) = 2.9934. The lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Screens, BoardGeometryTest,
                         ::testing::Values(
                             // 5.5-inch phone: the whole camera width.
                             ScreenCase{"Phone", {1080, 1920, 400}, 5.0f, 5.625f, 3.25f},
                             // A wide phone is never clamped, however wide (4.3 inches).
                             ScreenCase{"WidePhone", {1080, 1620, 450}, 5.0f, 20.0f / 3.0f, 3.25f},
                             // 10-inch tablet with camera width 7.0: 5.7 wide, lowered by 1 - 0.25 (7/5.7 - 1).
                             ScreenCase{"TenInchTablet", {1400, 2000, 244}, 5.0f, 5.7f, 3.0646929740905762f},
                             // Over 7.1 inches but narrower than 5.7: not clamped.
                             ScreenCase{"NarrowTablet", {1200, 2200, 350}, 5.0f, 5.4545454545f, 3.25f},
                             // 4:3 tablet: camera width 7.5.
                             ScreenCase{"FourThirdsTablet", {1536, 2048, 264}, 5.0f, 5.7f, 2.9934210777282715f},
                             // A taller camera keeps the top line at 0.65 h.
                             ScreenCase{"PhoneOrtho6", {1080, 1920, 400}, 6.0f, 6.75f, 3.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

class TabletBoardTest : public BoardFixture {
 protected:
  // The same screen as the TenInchTablet case: 7.0 units of camera width, about 10 inches across.
  TabletBoardTest() : BoardFixture(Screen{1400, 2000, 244}) {}
};

TEST_F(TabletBoardTest, TenColumnsOnFiveSevenUnits) {
  LevelsManager& lm = Build(Board(1, 10, std::vector<int>(10, 10)));
  EXPECT_NEAR(lm.GetBaseBrickScale().x, 0.5472f, 1e-6f);
  EXPECT_NEAR(lm.GetBaseBrickScale().y, 0.2736f, 1e-6f);
  EXPECT_NEAR(lm.CellGap(), 0.0228f, 1e-6f);
  // The lowering factor alone: 1 - 0.25 x (7 / 5.7 - 1) = 0.94298, which the tolerance accepts as
  // 0.943.
  EXPECT_NEAR(lm.startY / 3.25f, 0.943f, 5e-4f);
}

// ---- Cell codes ----------------------------------------------------------------------------

TEST_F(BoardFixture, EveryCodeBuildsItsTemplateKindAndScoreAndOnlyBricksCount) {
  // What the table pins down: the template follows the code without its sign (-24 is still a bomb,
  // -61 still a laser), and so does the score. Counting does not: 61 is left out of the count
  // while -61 is in it, and only 20 is left out with either sign. The cases from 61 to 69 do not
  // count, and 70 counts again.
  struct Case {
    int code;
    bool counts;
    const char* templ;
    std::optional<BrickType> type;  // empty: the block keeps its own kind
    int score;
    bool special;
  } cases[] = {
      {1, true, "tiny", BrickType::Blue, 20, false},
      {2, true, "tiny", BrickType::Green, 20, false},
      {3, true, "tiny", BrickType::Yellow, 20, false},
      {4, true, "tiny", BrickType::Red, 20, false},
      {5, true, "tiny", BrickType::Grey, 20, false},
      {6, true, "tiny", BrickType::Purple, 20, false},
      {7, true, "tiny", std::nullopt, 20, false},
      {9, true, "tiny", std::nullopt, 20, false},
      {10, true, "brick", BrickType::Blue, 20, false},
      {11, true, "brick", BrickType::Green, 20, false},
      {12, true, "brick", BrickType::Grey, 20, false},
      {13, true, "brick", BrickType::Purple, 20, false},
      {14, true, "brick", BrickType::Red, 20, false},
      {15, true, "brick", BrickType::Yellow, 20, false},
      {19, true, "brick", std::nullopt, 20, false},
      {20, false, "brick", BrickType::Block, 10, true},
      {-20, false, "brick", BrickType::Block, 10, true},
      {21, true, "brick", BrickType::Broken, 50, false},
      {22, true, "brick", BrickType::Silver, 100, false},
      {23, true, "brick", BrickType::Gold, 200, false},
      {24, true, "bomb", BrickType::Bomb, 250, false},
      {-24, true, "bomb", BrickType::Bomb, 250, false},
      {41, true, "switcher", BrickType::Blue, 20, false},
      {46, true, "switcher", BrickType::Purple, 20, false},
      {47, true, "switcher", BrickType::Silver, 100, false},
      {48, true, "switcher", BrickType::Broken, 50, false},
      {49, true, "switcher", BrickType::Gold, 200, false},
      {50, true, "switcher", std::nullopt, 20, false},
      {61, false, "hlaser", BrickType::HorizontalLaser, 20, true},
      {62, false, "vlaser", BrickType::VerticalLaser, 20, true},
      {63, false, "target", BrickType::TargetBlock, 20, true},
      {64, false, "brick", std::nullopt, 20, false},
      {69, false, "brick", std::nullopt, 20, false},
      {-61, true, "hlaser", BrickType::HorizontalLaser, 20, true},  // negative codes other than -20 count
      {70, true, "brick", std::nullopt, 20, false},
      {-15, true, "brick", BrickType::Yellow, 20, false},
  };
  // The two codes that build nothing come first. Built block i therefore still matches case i, and
  // the ids checked below, starting at 1, show that blocks are numbered and not cells.
  std::vector<int> cells{0, 99};
  for (const auto& c : cases) cells.push_back(c.code);
  LevelsManager& lm = Build(Board(1, static_cast<int>(cells.size()), cells));

  int counted = 0;
  ASSERT_EQ(lm.BuiltBlocks().size(), std::size(cases));  // 0 and 99 build nothing
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const auto& built = lm.BuiltBlocks()[i];
    const BlockBase& b = *built.Block;
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LevelsManager::CountsToClear(c.code), c.counts);
    // Summed from the table's own column, so the final check of SumBricks does not lean on
    // CountsToClear.
    counted += c.counts ? 1 : 0;
    EXPECT_EQ(built.Code, c.code);
    EXPECT_EQ(LevelsManager::TemplateName(c.code), c.templ);
    if (c.type) {
      EXPECT_EQ(b.CurrentBrickType(), *c.type);
    }
    EXPECT_EQ(b.ScoreBrick, c.score);
    EXPECT_EQ(b.IsSpecialBrick, c.special);
    // Comes out true for each negative code in the table, -20 included, and false for the positive
    // ones: the minus sign is what makes a block fade.
    EXPECT_EQ(b.IsFading(), c.code < 0 && c.code != -20 ? true : c.code == -20);
    EXPECT_EQ(b.BlockId, static_cast<int>(i) + 1);
    EXPECT_EQ(b.Object().Tag, "Brick");
    // Blocks that do not count are listed here too, in building order; only SumBricks leaves them
    // out.
    EXPECT_EQ(lm.BricksInGame[i], &b);
  }
  EXPECT_EQ(lm.SumBricks, counted);
}

TEST_F(BoardFixture, OnlyBlocksAndLasersOrEmptyCellsLeaveNothingToClear) {
  // Nothing is built by this first board, so the five blocks found after the second build all
  // belong to the second.
  EXPECT_EQ(Build(Board(1, 4, {0, 99, 0, 99})).SumBricks, 0);
  EXPECT_TRUE(levels->BricksInGame.empty());
  EXPECT_EQ(Build(Board(1, 5, {20, -20, 61, 65, 69})).SumBricks, 0);
  EXPECT_EQ(levels->BricksInGame.size(), 5u);
}

TEST_F(BoardFixture, ZigZagOddRowsShiftHalfACellAndDropTheirLastCode) {
  // The third code of row 1 is a bomb that must never be built.
  LevelsManager& lm = Build(Board(3, 3, {10, 10, 10, 11, 11, 24, 12, 12, 12}, true));
  // Rows of 3, 2 and 3 blocks.
  ASSERT_EQ(lm.BuiltBlocks().size(), 8u);
  EXPECT_EQ(lm.SumBricks, 8);
  const float bw = lm.GetBaseBrickScale().x;
  const auto& b = lm.BuiltBlocks();
  EXPECT_EQ(b[3].Code, 11);
  EXPECT_EQ(b[4].Code, 11);
  // Row 1 skips its third code but still uses up its place in the list, so row 2 starts at code
  // index 6, the first 12, and not at the 24.
  EXPECT_EQ(b[5].Code, 12);
  EXPECT_NEAR(b[3].Position.x - b[0].Position.x, bw / 2, 1e-5f);
  EXPECT_NEAR(b[4].Position.x - b[1].Position.x, bw / 2, 1e-5f);
  EXPECT_NEAR(b[5].Position.x, b[0].Position.x, 1e-5f);  // even rows are not shifted
  for (const auto& built : b) EXPECT_NE(built.Block->CurrentBrickType(), BrickType::Bomb);
}

TEST_F(BoardFixture, BoardGrowsInBrickByBrickAfterHalfASecond) {
  // The bricks start one after another, brick 0 at 0.5 s and brick 9 at 0.554 s, and each grows
  // for 0.5 s. The checks below are timed to fall before the first start, in the middle, and after
  // the last end.
  LevelsManager& lm = Build(Board(1, 10, std::vector<int>(10, 10)), 1, /*animate=*/true);
  const Vec2 cell = lm.GetBaseBrickScale();
  auto scaleOf = [&](int i) { return lm.BricksInGame[static_cast<std::size_t>(i)]->Object().LocalScale().x; };
  for (int i = 0; i < 10; ++i) EXPECT_EQ(scaleOf(i), 0.0f);
  Run(0.48f);
  EXPECT_EQ(scaleOf(0), 0.0f);
  Run(0.28f);  // 0.76 s: brick 0 is half way, brick 9 (0.554 s + 0.5 s) has started too
  EXPECT_GT(scaleOf(0), 0.0f);
  EXPECT_LT(scaleOf(0), cell.x);
  // At 0.76 s brick 0 has been growing for 0.26 s and brick 9 for about 0.206 s, so the later one
  // must be smaller.
  EXPECT_LT(scaleOf(9), scaleOf(0));
  Run(0.3f);  // 1.06 s: brick 0 done, brick 9 ends at 1.054 s
  // The end size must be the cell size itself, since a brick that stopped just short would leave
  // uneven gaps.
  EXPECT_FLOAT_EQ(scaleOf(0), cell.x);
  EXPECT_FLOAT_EQ(scaleOf(9), cell.x);
}

TEST_F(BoardFixture, GeneratedBombsTakeABricksPlaceWithoutBeingCounted) {
  LevelsManager& lm = Build(Board(1, 2, {10, 11}));
  // A reference to the block, not to the list's entry: GenerateBomb adds to the list, which may
  // move its entries, but the block stays where it is.
  const BlockBase& brick = *lm.BricksInGame[1];
  const Vec2 at = brick.Object().LocalPosition();
  const Vec2 scale = brick.Object().LocalScale();
  GameObject& bomb = lm.GenerateBomb(at, scale);
  const BlockBase* block = bomb.GetComponent<BlockBase>();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->CurrentBrickType(), BrickType::Bomb);
  EXPECT_EQ(block->ScoreBrick, 250);
  // The two bricks took ids 1 and 2, and the bomb goes on from there.
  EXPECT_EQ(block->BlockId, 3);
  EXPECT_EQ(bomb.Tag, "Brick");
  EXPECT_EQ(bomb.Parent(), board);
  EXPECT_TRUE(NearlyEqual(bomb.LocalPosition(), at));
  // World positions agree as well because both hang under the board, which is itself moved off the
  // origin.
  EXPECT_TRUE(NearlyEqual(bomb.Position(), brick.Object().Position()));
  EXPECT_EQ(lm.BricksInGame.back(), block);
  // Still 2: the brick whose place the bomb takes was counted when the board was built, so
  // counting the bomb too would ask for one block too many.
  EXPECT_EQ(lm.SumBricks, 2);
}

TEST_F(BoardFixture, StarsCountTheTargetsTheScoreReached) {
  LevelsManager& lm = Build(Board(1, 1, {10}));
  // Board leaves the targets at 0, and a score equal to a target reaches it, so even 0 points earn
  // all three.
  EXPECT_EQ(lm.GetStarsLevel(0), 3);  // targets 0, 0, 0
  lm.TargetStar1 = 100;
  lm.TargetStar2 = 300;
  lm.TargetStar3 = 200;  // each target counts on its own
  // With targets 100, 300 and 200, a score of 200 reaches the first and third and gives 2 stars
  // although the second is missed; 299 changes nothing, 300 adds the last.
  const int want[][2] = {{0, 0}, {99, 0}, {100, 1}, {200, 2}, {299, 2}, {300, 3}};
  for (const auto& [score, stars] : want) EXPECT_EQ(lm.GetStarsLevel(score), stars) << score;
}

// ---- In the game ---------------------------------------------------------------------------

TEST(LevelSceneTest, ALevelThatCannotBePlayedGoesBackInsteadOfCrashing) {
  StoreTestFolder data, saves;
  WriteFile(data.Path() / "Levels" / "Level_4.json", R"({"Rows": 5, "Cols": 10, "Board": [10]})");
  // The same broken level is opened twice: the way back leads to Map where that scene exists and
  // to Start otherwise.
  for (const bool withMap : {false, true}) {
    LevelHarnessOptions o;
    o.DataDir = data.Path();
    o.SaveDir = saves.Path();
    // Keeps the harness from providing the scenes to go back to, so the registrations below decide
    // which exist.
    o.BackScenes = false;
    LevelHarness level(o);
    Engine& engine = level.GetEngine();
    engine.RegisterScene("Start", [](Engine&, Scene&) {});
    if (withMap) engine.RegisterScene("Map", [](Engine&, Scene&) {});
    ASSERT_TRUE(level.Load(std::nullopt, 4));
    // Starts after Load, yet the message must be in it: the level file is read while the frames
    // run, not during Load.
    Log::ScopedCapture log;
    for (int i = 0; i < 3; ++i) level.Frame();
    EXPECT_EQ(engine.CurrentScene().Name(), withMap ? "Map" : "Start");
    EXPECT_TRUE(log.Contains("Levels/Level_4.json: \"Board\" has 1 cells, fewer than the 50 a 5 x 10 board reads"));
    // The level scene has been left, so there is no game manager to find.
    EXPECT_EQ(level.Game(), nullptr);
  }
}

}  // namespace
}  // namespace bw
