/*
 * Checks the booster inventory against a real SQLite store: counts, the switched-on set, prices,
 * paying for a use and buying packs. Each test starts on an empty folder with a small price list
 * of its own, and the wallet and the inventory share one store. Restart closes and reopens that
 * store on the same folder, which tells what was saved from what lived only in memory. The economy
 * and its installer stay alive across a restart, since prices do not come from the store.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <memory>

#include "engine/Log.h"
#include "game/boosters/BoosterSystem.h"
#include "game/economy/GameEconomyInstaller.h"
#include "game/economy/GameEconomyService.h"
#include "game/economy/GoldSystem.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// A real store in a temporary folder that can be reopened (a restart), the economy with known
// booster prices, the wallet and the inventory on top.
class BoosterSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run side by side out of each other's saves.
    // Clearing the folder first removes anything left by an aborted run that had the same id.
    _dir = std::filesystem::temp_directory_path() / ("brickwork-boosters-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
    // Each entry is kind, price, pack size. The price test relies on Bomb standing at index 1 and
    // on IronShield having no entry.
    _installer.BoostersEconomy.Boosters = {
        {BoosterType::Aim, 200, 3}, {BoosterType::Bomb, 150, 2}, {BoosterType::Rocket, 250, 2}};
    _economy = std::make_unique<GameEconomyService>(_installer);
    Restart();
  }
  // Taken down in reverse order of building: the inventory and the wallet were built on the store,
  // so they go before it, and the store goes before its folder is deleted.
  void TearDown() override {
    _boosters.reset();
    _gold.reset();
    _store.reset();
    std::filesystem::remove_all(_dir);
  }
  // The old store is released before the same folder is opened again, so the new objects can know
  // only what reached the disk.
  void Restart() {
    _boosters.reset();
    _gold.reset();
    _store.reset();
    auto opened = SqliteKeyValueStore::Open(_dir);
    ASSERT_EQ(opened.Status, SqliteKeyValueStore::OpenStatus::Opened) << opened.Message;
    _store = std::move(opened.Store);
    _gold = std::make_unique<GoldSystem>(*_store);
    _boosters = std::make_unique<BoosterSystem>(*_store, *_economy);
  }

  std::filesystem::path _dir;
  GameEconomyInstaller _installer;
  std::unique_ptr<GameEconomyService> _economy;
  std::unique_ptr<SqliteKeyValueStore> _store;
  std::unique_ptr<GoldSystem> _gold;
  std::unique_ptr<BoosterSystem> _boosters;
};

TEST_F(BoosterSystemTest, CountsClampAndSurviveARestartButTheSwitchedOnSetDoesNot) {
  struct Step {
    BoosterType Kind;
    int Add;
    int Expected;
  };
  // The steps build on each other, each kind starting from 0 in the new folder: Bomb goes 0 + 2 =
  // 2, then 2 - 5 = -3 is held at 0.
  const Step steps[] = {
      {BoosterType::Bomb, 2, 2},         {BoosterType::Bomb, -5, 0},      // never below 0
      {BoosterType::Aim, 3, 3},          {BoosterType::Aim, -1, 2},       //
      {BoosterType::Rocket, kMax, kMax}, {BoosterType::Rocket, 1, kMax},  // saturates, no wrap
      {BoosterType::Moves, kMax, kMax},  {BoosterType::Moves, -kMax, 0},  //
  };
  for (const Step& s : steps) {
    _boosters->AddReduceBooster(s.Kind, s.Add);
    EXPECT_EQ(_boosters->GetBoosterAmount(s.Kind), s.Expected) << static_cast<int>(s.Kind) << " add " << s.Add;
  }
  EXPECT_EQ(_store->GetInt("Aim", -1), 2);  // saved under the kind's own name
  EXPECT_EQ(_store->GetInt("Rocket", -1), kMax);
  // Fireball is left on and Aim is switched off again, so the check after the restart has a kind
  // that really was on before it.
  _boosters->ActiveBooster(BoosterType::Fireball, true);
  _boosters->ActiveBooster(BoosterType::Aim, true);
  _boosters->ActiveBooster(BoosterType::Aim, false);
  EXPECT_TRUE(_boosters->IsBoosterActive(BoosterType::Fireball));
  EXPECT_FALSE(_boosters->IsBoosterActive(BoosterType::Aim));
  EXPECT_FALSE(_boosters->IsBoosterActive(BoosterType::GhostBall));

  Restart();
  EXPECT_EQ(_boosters->GetBoosterAmount(BoosterType::Aim), 2);
  EXPECT_EQ(_boosters->GetBoosterAmount(BoosterType::Bomb), 0);
  EXPECT_EQ(_boosters->GetBoosterAmount(BoosterType::Rocket), kMax);
  // Nothing was ever added for IronShield, so this covers a kind with no saved count.
  EXPECT_EQ(_boosters->GetBoosterAmount(BoosterType::IronShield), 0);
  EXPECT_FALSE(_boosters->IsBoosterActive(BoosterType::Fireball));
}

TEST_F(BoosterSystemTest, PricesComeFromTheCurrentEconomy) {
  EXPECT_EQ(_boosters->GetPriceBooster(BoosterType::Bomb), 150);
  EXPECT_EQ(_boosters->GetPurchaseAmount(BoosterType::Aim), 3);
  // The installer's record is edited in place and the next call sees it, so a price must be looked
  // up on each call and not remembered.
  _installer.BoostersEconomy.Boosters[1].Price = 90;  // a remote update, no restart
  EXPECT_EQ(_boosters->GetPriceBooster(BoosterType::Bomb), 90);

  Log::ScopedCapture cap;
  // A kind missing from the price list still gets a price, the fallback of 100, and leaves both
  // messages in the log.
  EXPECT_EQ(_boosters->GetPriceBooster(BoosterType::IronShield), 100);
  EXPECT_TRUE(cap.Contains("Booster not found IronShield"));
  EXPECT_TRUE(cap.Contains("Booster Settings not exist"));
}

TEST_F(BoosterSystemTest, AUseIsPaidWithABoosterFirstThenGoldElseRefused) {
  struct Case {
    const char* Name;
    BoosterType Kind;
    int Owned;
    int Gold;
    BoosterPayment Expected;
    int OwnedAfter;
    int GoldAfter;
  };
  const Case cases[] = {
      {"owned booster, no gold", BoosterType::Rocket, 1, 0, BoosterPayment::WithBooster, 0, 0},
      {"owned booster is taken before gold", BoosterType::Bomb, 2, 500, BoosterPayment::WithBooster, 1, 500},
      {"gold equal to the price is enough", BoosterType::Aim, 0, 200, BoosterPayment::WithGold, 0, 0},
      {"gold above the price", BoosterType::Bomb, 0, 1000, BoosterPayment::WithGold, 0, 850},
      {"gold one short", BoosterType::Aim, 0, 199, BoosterPayment::Refused, 0, 199},
      {"150 gold against 250", BoosterType::Rocket, 0, 150, BoosterPayment::Refused, 0, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one store, so the count is first forced to 0 through the clamp. Otherwise
    // the bomb left by the second case would pay in the fourth, where gold is expected to.
    _boosters->AddReduceBooster(c.Kind, -kMax);
    _boosters->AddReduceBooster(c.Kind, c.Owned);
    _gold->SetGold(c.Gold);
    EXPECT_EQ(_boosters->PayForUse(c.Kind, *_gold), c.Expected);
    EXPECT_EQ(_boosters->GetBoosterAmount(c.Kind), c.OwnedAfter);
    EXPECT_EQ(_gold->Gold().Value(), c.GoldAfter);
    // The saved value is read too, so a payment that changed only the wallet in memory would fail
    // here.
    EXPECT_EQ(_store->GetInt("Gold", 0), c.GoldAfter);
  }
}

TEST_F(BoosterSystemTest, BuyingAPackChargesThePriceAndAddsThePackSize) {
  _gold->SetGold(450);
  EXPECT_TRUE(_boosters->BuyBooster(BoosterType::Bomb, *_gold));
  EXPECT_EQ(_gold->Gold().Value(), 300);
  EXPECT_EQ(_boosters->GetBoosterAmount(BoosterType::Bomb), 2);

  // One below the rocket's price of 250: the purchase must leave both gold and count as they were.
  _gold->SetGold(249);
  EXPECT_FALSE(_boosters->BuyBooster(BoosterType::Rocket, *_gold));
  EXPECT_EQ(_gold->Gold().Value(), 249);
  EXPECT_EQ(_boosters->GetBoosterAmount(BoosterType::Rocket), 0);

  Restart();
  EXPECT_EQ(_gold->Gold().Value(), 249);
  EXPECT_EQ(_boosters->GetBoosterAmount(BoosterType::Bomb), 2);
}

}  // namespace
}  // namespace bw
