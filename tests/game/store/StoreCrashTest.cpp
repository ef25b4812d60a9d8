// The real game killed with SIGKILL at seeded moments while the player buys gold packs and
// bundles, and started again on the same save each time (the kill harness, which counts the
// sandbox store's own writes too, so kills fall right after a payment is on the store's record
// and right after the goods are saved, before the store hears of it). After every run: every
// order the store consumed was delivered, nothing was delivered that was not paid, and the gold,
// boosters and bundle counts are exactly those of the orders delivered. A last run with no kill
// delivers whatever was still owed: every paid order exactly once, no order lost.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/StoreTestFolder.h"
#include "platform/purchasing/SandboxStore.h"
#include "support/KillHarness.h"

namespace bw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int Saves = 1;
#else
constexpr int Saves = 4;
#endif
constexpr int SessionsPerSave = 14;
constexpr int StartGold = 1000;

struct Goods {
  int Gold;
  int BoostersEach;
};
// What each product bought here delivers (double gold is off).
const std::map<std::string, Goods> Delivers = {{"item1", {200, 0}},   {"item2", {500, 0}},   {"item3", {1100, 0}},
                                               {"item4", {2300, 0}},  {"bundle2", {700, 2}}, {"bundle3", {1400, 3}},
                                               {"bundle4", {3600, 6}}};
constexpr const char* Bundled[] = {"Fireball", "Moves", "Paddle", "Aim", "Bomb", "Rocket"};

// The store from the gold bar: packs from their buttons, bundles asked for as the buttons do (so a
// bundle sold out in an earlier run still sells), and one pack bought with the store closed.
constexpr const char* Session = R"(wait 0.3
iap approve
tap GoldBar
wait_for StoreClose 3
wait 0.5
tap StoreBuy_item1
wait 0.6
iap buy bundle2
wait 0.6
tap StoreBuy_item2
wait 0.6
iap buy bundle3
wait 0.6
tap StoreBuy_item3
wait 0.6
iap buy bundle4
wait 0.6
tap StoreClose
wait 0.6
iap buy item4
wait 0.6
quit
)";

struct Order {
  std::string ProductId;
  std::string State;
};

std::map<std::string, Order> StoreOrders(const std::filesystem::path& save) {
  std::map<std::string, Order> orders;
  const auto file = save / "sandbox-store" / SandboxStore::OrdersFileName;
  if (!std::filesystem::exists(file)) return orders;
  const nlohmann::json j = nlohmann::json::parse(storetest::ReadBytes(file));
  for (const auto& o : j.at("Orders")) orders[o.at("OrderId")] = {o.at("ProductId"), o.at("State")};
  return orders;
}

std::map<std::string, std::string> Delivered(const test::SaveState& save) {
  std::map<std::string, std::string> ledger;  // order id -> product id
  for (const auto& [key, row] : save.Rows()) {
    if (!key.starts_with("Purchase.")) continue;
    const nlohmann::json entry = nlohmann::json::parse(row.TextValue);
    if (entry.at("delivered").get<bool>()) ledger[key.substr(9)] = entry.at("productId");
  }
  return ledger;
}

bool IsPaid(const Order& o) { return o.State == "Purchased" || o.State == "Consumed"; }

struct Coverage {
  int PaidNotDelivered = 0;       // killed between the payment and the delivery
  int DeliveredNotConfirmed = 0;  // killed between the delivery and the store's confirmation
};

// The save holds exactly the goods of the orders its ledger delivered, and every one of those
// was paid; an order the store consumed was delivered.
void ExpectGoodsMatchTheLedger(const test::SaveState& save, const std::map<std::string, Order>& orders,
                               Coverage* coverage) {
  const auto ledger = Delivered(save);
  int gold = StartGold, boostersEach = 0;
  std::map<std::string, int> bundles;
  for (const auto& [orderId, productId] : ledger) {
    auto order = orders.find(orderId);
    ASSERT_NE(order, orders.end()) << "order " << orderId << " delivered but never paid";
    EXPECT_TRUE(IsPaid(order->second)) << orderId << " is " << order->second.State;
    EXPECT_EQ(order->second.ProductId, productId) << orderId;
    gold += Delivers.at(productId).Gold;
    boostersEach += Delivers.at(productId).BoostersEach;
    if (productId.starts_with("bundle")) ++bundles[productId];
  }
  for (const auto& [orderId, order] : orders) {
    if (order.State == "Consumed") {
      EXPECT_TRUE(ledger.count(orderId)) << "order " << orderId << " lost";
    }
    if (coverage && order.State == "Purchased") {
      ++(ledger.count(orderId) ? coverage->DeliveredNotConfirmed : coverage->PaidNotDelivered);
    }
  }
  EXPECT_EQ(save.Int("Gold"), gold) << "the gold is the start gold plus the packs delivered";
  for (const char* booster : Bundled) EXPECT_EQ(save.Int(booster), boostersEach) << booster;
  for (const char* bundle : {"bundle2", "bundle3", "bundle4"}) EXPECT_EQ(save.Int(bundle), bundles[bundle]) << bundle;
  EXPECT_EQ(save.Int("NoAds"), ledger.empty() ? 0 : 1);
}

TEST(StoreCrash, KilledAnywhereAPaidOrderIsDeliveredExactlyOnce) {
  Coverage coverage;
  int paidOrders = 0;

  test::KillStep session;
  session.Name = "store session";
  session.Script = Session;
  session.Scene = "Map";
  session.Options = {"--storefront", "US"};
  session.MaxWrites = 22;  // what a whole session writes: three per order (paid, delivered, confirmed), one more
  session.Check = [&coverage](const test::SaveState&, const test::SaveState& after, const test::KillRun& run) {
    ExpectGoodsMatchTheLedger(after, StoreOrders(run.SaveDir), &coverage);
  };
  // The next start with no kill: what was paid and not yet delivered arrives, all is confirmed.
  test::KillStep settle;
  settle.Name = "start again";
  settle.Script = "wait 1\nquit\n";
  settle.Scene = "Map";
  settle.Options = session.Options;
  settle.MaxWrites = 1'000'000;  // never reached: this run is not killed
  settle.Check = [&paidOrders](const test::SaveState&, const test::SaveState& after, const test::KillRun& run) {
    EXPECT_FALSE(run.Killed);
    const auto orders = StoreOrders(run.SaveDir);
    ExpectGoodsMatchTheLedger(after, orders, nullptr);
    const auto ledger = Delivered(after);
    for (const auto& [orderId, order] : orders) {
      if (!IsPaid(order)) continue;
      ++paidOrders;
      EXPECT_EQ(order.State, "Consumed") << orderId << " still waits for the game";
      EXPECT_TRUE(ledger.count(orderId)) << "paid order " << orderId << " was never delivered";
    }
  };

  test::KillPlan plan;
  plan.Seed = 20261224;
  plan.Saves = Saves;
  plan.NewSave = [](IKeyValueStore& store) { store.SetInt("Gold", StartGold); };
  for (int i = 0; i < SessionsPerSave; ++i) plan.Steps.push_back(session);
  plan.Steps.push_back(settle);
  const test::KillReport report = test::RunKillPlan(plan);

  EXPECT_GE(report.Kills(), Saves * SessionsPerSave * 9 / 10) << "most sessions are cut off";
  EXPECT_GT(paidOrders, Saves * SessionsPerSave);
  // The kills fell in both gaps that matter.
  EXPECT_GT(coverage.PaidNotDelivered, 0);
  EXPECT_GT(coverage.DeliveredNotConfirmed, 0);
}

}  // namespace
}  // namespace bw
