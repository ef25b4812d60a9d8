#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "game/economy/GoldSystem.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

// A real store in a fresh temporary folder that can be closed and opened again (a restart).
class GoldSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() / ("brickwork-gold-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
    Reopen();
  }
  void TearDown() override {
    _store.reset();
    std::filesystem::remove_all(_dir);
  }
  void Reopen() {
    _store.reset();
    auto opened = SqliteKeyValueStore::Open(_dir);
    ASSERT_EQ(opened.Status, SqliteKeyValueStore::OpenStatus::Opened) << opened.Message;
    _store = std::move(opened.Store);
  }

  std::filesystem::path _dir;
  std::unique_ptr<SqliteKeyValueStore> _store;
};

TEST_F(GoldSystemTest, FirstStartIsZeroAndLoadingWritesNothing) {
  GoldSystem gold(*_store);
  EXPECT_EQ(gold.Gold().Value(), 0);
  EXPECT_FALSE(_store->HasKey("Gold"));

  _store->SetInt("Gold", 70);
  gold.Init();
  EXPECT_EQ(gold.Gold().Value(), 70);
}

TEST_F(GoldSystemTest, ChangesClampAtZeroAndSurviveARestart) {
  struct Step {
    int Set;
    int Expected;
  };
  // Credits, an exact payment, an overdraw from a caller that skipped the check, and a
  // negative written straight onto the property.
  const Step steps[] = {{250, 250}, {250 - 250, 0}, {40, 40}, {40 - 100, 0}, {1000, 1000}};
  {
    GoldSystem gold(*_store);
    for (const Step& step : steps) {
      gold.SetGold(step.Set);
      EXPECT_EQ(gold.Gold().Value(), step.Expected) << "set " << step.Set;
      EXPECT_EQ(_store->GetInt("Gold", -1), step.Expected) << "set " << step.Set;
    }
    gold.Gold().SetValue(-5);
    EXPECT_EQ(gold.Gold().Value(), 0);
    EXPECT_EQ(_store->GetInt("Gold", -1), 0);
    gold.SetGold(321);
  }
  Reopen();
  GoldSystem again(*_store);
  EXPECT_EQ(again.Gold().Value(), 321);
}

TEST_F(GoldSystemTest, SubscribersHearTheCurrentValueThenRealChangesOnly) {
  _store->SetInt("Gold", 10);
  GoldSystem gold(*_store);
  std::vector<int> heard;
  Subscription sub = gold.Gold().Subscribe([&](const int& v) { heard.push_back(v); });
  _store->DeleteKey("Gold");
  gold.SetGold(10);  // same amount: no news, no write
  EXPECT_FALSE(_store->HasKey("Gold"));
  gold.SetGold(-3);
  gold.SetGold(25);
  EXPECT_EQ(heard, (std::vector<int>{10, 0, 25}));
  EXPECT_EQ(_store->GetInt("Gold", -1), 25);

  // A negative amount left in the store by an older build is mended once at load.
  _store->SetInt("Gold", -40);
  GoldSystem mended(*_store);
  EXPECT_EQ(mended.Gold().Value(), 0);
  EXPECT_EQ(_store->GetInt("Gold", -1), 0);
}

}  // namespace
}  // namespace bw
