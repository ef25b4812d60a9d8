// Paddle sets: the shipped data, the look put on the paddle, the trial set and the fallbacks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/level/PaddleScript.h"
#include "game/level/PaddlesSetsManager.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

// Follows a paddle set from its JSON to the picture on the paddle. The plain tests feed the loader
// shipped, broken and unreadable data, then ask a temporary key-value store which set a game
// should use. The fixture further down builds a real paddle and manager in one engine, so the
// effect of SetPaddle can be read back from the sprite renderers. Wherever a log line is checked,
// the capture must exist before the call that writes it.
TEST(PaddleSetsTest, ShippedSetsAreCompleteWithSetZeroFirst) {
  const Resources data(Resources::FindDataRoot());
  Log::ScopedCapture capture;
  const PaddlesConfigurations sets = PaddlesConfigurations::Load(data);
  // The unreadable-file test expects this same prefix, so its absence here shows that loading did
  // not fall back to the built-in set.
  EXPECT_FALSE(capture.Contains("Paddle sets:")) << "the shipped file loads";
  ASSERT_GE(sets.Paddles().size(), 4u);
  EXPECT_EQ(sets.Paddles().front().Id, 0);
  // Paddles and balls share one pool of names, so a ball that reuses some paddle's picture fails
  // as well.
  std::set<std::string> pictures;
  for (const PaddleConfiguration& p : sets.Paddles()) {
    EXPECT_FALSE(p.SetName.empty()) << p.Id;
    EXPECT_TRUE(data.ReadText(p.PaddleSprite)) << p.PaddleSprite;
    EXPECT_TRUE(data.ReadText(p.BallSprite)) << p.BallSprite;
    EXPECT_TRUE(pictures.insert(p.PaddleSprite).second) << "each set has its own paddle: " << p.Id;
    EXPECT_TRUE(pictures.insert(p.BallSprite).second) << "each set has its own ball: " << p.Id;
    // Shipped values must stay within 1..5, which is tighter than the 0..10 the loader accepts.
    EXPECT_GE(p.Speed, 1);
    EXPECT_LE(p.Speed, 5);
    EXPECT_GE(p.Size, 1);
    EXPECT_LE(p.Size, 5);
  }
}

TEST(PaddleSetsTest, BrokenSetDataIsRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // The reason is matched as a substring, so each entry must fail for its own cause. The last
  // Size, 2147483648, is one more than a 32-bit int can hold: it must be refused by the range
  // check, not wrapped to a negative number first.
  const Case cases[] = {
      {R"({})", "no \"Paddles\" list"},
      {R"({"Paddles": [{"Id": 1, "PaddleSprite": "p", "BallSprite": "b"}]})", "no set with Id 0"},
      {R"({"Paddles": [{"Id": 0, "PaddleSprite": "p", "BallSprite": "b"}, {"Id": 0, "PaddleSprite": "p", "BallSprite": "b"}]})",
       "Id 0 is used twice"},
      {R"({"Paddles": [{"Id": 0, "PaddleSprite": "p", "BallSprite": "b", "Speed": "fast"}]})", "wrong type"},
      {R"({"Paddles": [{"Id": 0, "PaddleSprite": "p"}]})", "needs PaddleSprite and BallSprite"},
      {R"({"Paddles": [{"PaddleSprite": "p", "BallSprite": "b"}]})", "no Id 0..1000"},
      {R"({"Paddles": [{"Id": 0, "PaddleSprite": "p", "BallSprite": "b", "Size": 2147483648}]})", "pips outside 0..10"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(PaddlesConfigurations::FromJson(nlohmann::json::parse(c.json), &error)) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(PaddleSetsTest, AnUnreadableFileLeavesTheBuiltInSet) {
  storetest::StoreTestFolder folder;
  // The stream is a temporary, so the text is flushed and the file closed at the end of this
  // statement, before Load reads it.
  std::ofstream(folder.Path() / "paddles.json") << "{ not json";
  Log::ScopedCapture capture;
  const PaddlesConfigurations sets = PaddlesConfigurations::Load(Resources(folder.Path()));
  EXPECT_TRUE(capture.Contains("Paddle sets:"));
  ASSERT_EQ(sets.Paddles().size(), 1u);
  EXPECT_EQ(sets.GetPaddleConfiguration(0).PaddleSprite, PaddlesConfigurations::BuiltinSet().PaddleSprite);
}

TEST(PaddleSetsTest, TheTrialSetIsUsedOnceThenTheChosenOne) {
  struct Case {
    int trying;
    int chosen;
    int first;
    int second;
  };
  // TryingPaddleSet holds the set's Id plus one, so that 0 can mean no trial. With {4, 1} the
  // first call gives 4 - 1 = 3 and the second the chosen 1; with {1, 3} the trial is set 0.
  const Case cases[] = {{4, 1, 3, 1}, {0, 2, 2, 2}, {1, 3, 0, 3}};
  for (const Case& c : cases) {
    storetest::StoreTestFolder folder;
    auto store = SqliteKeyValueStore::Open(folder.Path()).Store;
    store->SetInt("TryingPaddleSet", c.trying);
    store->SetInt("PaddleSet", c.chosen);
    EXPECT_EQ(PaddlesSetsManager::ChooseSetForPlay(*store), c.first) << c.trying;
    // The default of -1 tells a stored 0 from a key that was removed.
    EXPECT_EQ(store->GetInt("TryingPaddleSet", -1), 0);
    EXPECT_EQ(PaddlesSetsManager::ChooseSetForPlay(*store), c.second) << "a continue: " << c.trying;
  }
  storetest::StoreTestFolder fresh;
  // With neither key stored, the choice is set 0.
  EXPECT_EQ(PaddlesSetsManager::ChooseSetForPlay(*SqliteKeyValueStore::Open(fresh.Path()).Store), 0);
}

class PaddleLookTest : public ::testing::Test {
 protected:
  PaddleLookTest() {
    // The bindings come first because the paddle and the manager are created from these services
    // below.
    engine.ProjectContainer().BindInstance<Resources>(data);
    engine.ProjectContainer().BindInstance<Camera>(camera);
    engine.ProjectContainer().BindInstance<Input>(input);
    Container& services = engine.CurrentScene().Services();
    GameObject& left = engine.CreateObject("Left");
    GameObject& right = engine.CreateObject("Right");
    paddle = &PaddleScript::Create(engine, services, {0.0f, -4.0f}, left, right, "art/level/paddle_0.svg");
    sets = &engine.CreateObject("Sets").AddInjectedComponent<PaddlesSetsManager>(services);
  }
  std::string Picture() const { return paddle->Visual()->GetComponent<SpriteRenderer>()->Image; }
  std::string Shadow() const {
    return paddle->Visual()->FindChild(PaddleScript::ShadowName)->GetComponent<SpriteRenderer>()->Image;
  }

  // The bound instances are declared before the engine, so they are destroyed after it and outlive
  // the objects that use them.
  Resources data{Resources::FindDataRoot()};
  Camera camera{Screen{}, 5.0f};
  Input input;
  Engine engine;
  PaddleScript* paddle = nullptr;
  PaddlesSetsManager* sets = nullptr;
};

TEST_F(PaddleLookTest, SetPaddleDressesThePaddleAndItsShadow) {
  sets->SetPaddle(2);  // found by its tag
  EXPECT_EQ(sets->CurrentPaddleId, 2);
  EXPECT_EQ(Picture(), "art/level/paddle_2.svg");
  EXPECT_EQ(Shadow(), "art/level/paddle_2.svg");
  EXPECT_EQ(sets->GetBall(2).BallSprite, "art/level/ball_2.svg");

  Log::ScopedCapture capture;
  sets->SetPaddle(17);
  EXPECT_TRUE(capture.Contains("Paddle set not found 17"));
  // An unknown Id does not keep the current set 2: both the stored Id and the picture go back to
  // set 0.
  EXPECT_EQ(sets->CurrentPaddleId, 0);
  EXPECT_EQ(Picture(), "art/level/paddle_0.svg");
}

}  // namespace
}  // namespace bw
