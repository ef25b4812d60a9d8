// The game killed with SIGKILL at seeded moments while it plays, and started again on the same
// save each time (the kill harness, tests/support/KillHarness.h). After every kill the save must
// open intact, progress must never go back, gold and booster counts never below zero, and a
// booster purchase never half paid.
//
// Several saves, each new: the long session (tests/scenarios/long_session.script) is killed
// somewhere along its way, then started again on the same save, where it goes as far as the save
// allows (it may stop early on its own, which is fine), and killed again; between the restarts come
// shop visits: with the holdings set just before, the three packs of the booster bar are bought,
// so the gold afterwards must match exactly the packs whose boosters arrived.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "game/app/LongSession.h"
#include "support/KillHarness.h"

namespace bw {
namespace {

// A sanitizer build plays some ten times slower; one save there still shows memory faults in the
// kill-and-restart path, the full count runs in the ordinary build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Saves = 1;
#else
constexpr int Saves = 4;
#endif
constexpr const char* ShopKinds[] = {"Fireball", "Paddle", "Moves"};  // the booster bar's packs
constexpr int ShopGold = 1000;

// The shop visit: the current level's popup from the map, and each pack bought on its bar.
std::string ShopScript() {
  std::string script = "wait 0.5\ntap MapPlay\nwait_for LevelSelectedPlay 5\n";
  for (const char* kind : ShopKinds)
    script +=
        fmt::format("tap BoosterView{}\nwait_for BoostersPurchaseBuy 5\ntap BoostersPurchaseBuy\nwait 0.8\n", kind);
  return script + "quit\n";
}

// Price of each pack, from the shipped economy.
std::map<std::string, int> PackPrices() {
  std::ifstream in(std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR) / "economy.json");
  const nlohmann::json economy = nlohmann::json::parse(in);
  std::map<std::string, int> prices;
  for (const auto& b : economy.at("BoostersEconomy").at("Boosters"))
    prices[b.at("BoosterType").get<std::string>()] = b.at("Price").get<int>();
  return prices;
}

TEST(SessionCrash, KilledAtRandomTheSaveStaysWholeAndOnlyMovesForward) {
  const std::map<std::string, int> prices = PackPrices();
  int shopPurchases = 0;

  // The whole session makes some 70 store writes; a restart on the same save seldom gets far (it
  // stops where the save no longer fits the script, after about 5); a shop visit makes 6.
  test::KillStep firstSession;
  firstSession.Name = "session";
  firstSession.Script = test::LongSessionScript();
  firstSession.MaxWrites = 70;
  test::KillStep session = firstSession;
  session.Name = "session again";
  session.MaxWrites = 8;
  test::KillStep shop;
  shop.Name = "shop visit";
  shop.Script = ShopScript();
  shop.Scene = "Map";
  shop.MaxWrites = 6;
  shop.Prepare = [](IKeyValueStore& store) {
    store.SetInt("Gold", ShopGold);
    for (const char* kind : ShopKinds) store.SetInt(kind, 0);
  };
  shop.Check = [&](const test::SaveState&, const test::SaveState& after, const test::KillRun&) {
    // Each pack is either not bought (0), bought (3) or bought and taken onto the bar (2); the
    // gold paid is exactly the price of the packs that arrived.
    int paid = 0;
    for (const char* kind : ShopKinds) {
      const int count = after.Int(kind);
      EXPECT_TRUE(count == 0 || count == 2 || count == 3) << kind << " = " << count;
      if (count > 0) {
        paid += prices.at(kind);
        ++shopPurchases;
      }
    }
    EXPECT_EQ(after.Int("Gold"), ShopGold - paid) << "gold and boosters of a purchase disagree";
  };

  test::KillPlan plan;
  plan.Seed = 20261223;
  plan.Saves = Saves;
  plan.NewSave = [](IKeyValueStore& store) {
    for (const auto& [key, value] : test::LongSessionStart) store.SetInt(key, value);
  };
  plan.Steps = {firstSession, session, shop, session, shop, session};
  const test::KillReport report = test::RunKillPlan(plan);

  // The kills really landed while the game was playing, and the shop visits bought something.
  EXPECT_GE(report.Kills(), Saves * static_cast<int>(plan.Steps.size()) / 2);
  EXPECT_GT(shopPurchases, 0);
}

}  // namespace
}  // namespace bw
