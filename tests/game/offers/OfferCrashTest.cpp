// The real game killed with SIGKILL at seeded moments while the player buys the special offer
// from its popup (the kill harness also counts the sandbox store's own writes, so kills fall
// right after the payment is on the store's record, before the offer is delivered), then started
// again on the same save. After every run the save holds exactly the goods of the offer orders
// its ledger delivered, each of them paid; a last run with no kill delivers what was still owed.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "game/offers/OfferTestSupport.h"
#include "platform/purchasing/SandboxStore.h"
#include "support/KillHarness.h"

namespace bw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int Saves = 3;
#else
constexpr int Saves = 8;
#endif

// The offer opens by itself on the map; it is bought at once. A run that finds no offer (bought
// already, or its order delivered at the start) fails its wait and ends with 1.
constexpr const char* Buy = R"(wait_for OfferBuy 15
iap approve
tap OfferBuy
wait 1.5
quit
)";

std::map<std::string, std::string> Orders(const std::filesystem::path& save) {  // order id -> state
  std::map<std::string, std::string> orders;
  const auto file = save / "sandbox-store" / SandboxStore::OrdersFileName;
  if (!std::filesystem::exists(file)) return orders;
  const nlohmann::json j = nlohmann::json::parse(storetest::ReadBytes(file));
  for (const auto& o : j.at("Orders")) orders[o.at("OrderId").get<std::string>()] = o.at("State").get<std::string>();
  return orders;
}

std::vector<std::string> DeliveredOffers(const test::SaveState& save) {
  std::vector<std::string> ids;
  for (const auto& [key, row] : save.Rows()) {
    if (!key.starts_with("Purchase.")) continue;
    const nlohmann::json entry = nlohmann::json::parse(row.TextValue);
    if (entry.at("delivered").get<bool>() && entry.at("productId") == "offer1") ids.push_back(key.substr(9));
  }
  return ids;
}

bool IsPaid(const std::string& state) { return state == "Purchased" || state == "Consumed"; }

TEST(OfferCrash, KilledBetweenThePaymentAndTheDeliveryTheOfferArrivesOnceAfterTheRestart) {
  offertest::OfferServer server;
  server.Offers = {offertest::Offer(1, 1, 99, "offer1")};  // 500 gold, 3 Bomb, paddle set 3
  const std::vector<std::string> options = {"--remote-config", server.ConfigUrl(), "--storefront", "US"};
  int paidNotDelivered = 0, paidOrders = 0;

  auto expectGoodsOfTheLedger = [](const test::SaveState&, const test::SaveState& after, const test::KillRun& run) {
    const auto delivered = DeliveredOffers(after);
    const auto orders = Orders(run.SaveDir);
    for (const std::string& id : delivered) {
      ASSERT_TRUE(orders.count(id)) << "offer order " << id << " delivered but never paid";
      EXPECT_TRUE(IsPaid(orders.at(id))) << id;
    }
    const int n = static_cast<int>(delivered.size());
    EXPECT_EQ(after.Int("offer1"), n);
    EXPECT_EQ(after.Int("Gold"), 500 * n);
    EXPECT_EQ(after.Int("Bomb"), 3 * n);
    EXPECT_EQ(after.Int("Paddle3"), n > 0 ? 1 : 0);
    EXPECT_EQ(after.Int("PaddleSet"), n > 0 ? 3 : 0);
  };

  // Two plain starts first: the offers begin with the third session.
  test::KillStep start;
  start.Name = "a start";
  start.Script = "wait 0.3\nquit\n";
  start.Scene = "Map";
  start.Options = {"--offline"};
  start.MaxWrites = 1'000'000;  // never reached: not killed
  test::KillStep buy;
  buy.Name = "buy the offer";
  buy.Script = Buy;
  buy.Scene = "Start";
  buy.Options = options;
  buy.MaxWrites = 9;  // what the run writes: the start, the rotation, the checkout, the order, its delivery
  buy.Check = [&](const test::SaveState& before, const test::SaveState& after, const test::KillRun& run) {
    expectGoodsOfTheLedger(before, after, run);
    const auto delivered = DeliveredOffers(after);
    for (const auto& [id, state] : Orders(run.SaveDir))
      if (state == "Purchased" && std::find(delivered.begin(), delivered.end(), id) == delivered.end())
        ++paidNotDelivered;
  };
  test::KillStep settle;
  settle.Name = "start again";
  settle.Script = "wait 2\nquit\n";
  settle.Scene = "Start";
  settle.Options = options;
  settle.MaxWrites = 1'000'000;
  settle.Check = [&](const test::SaveState& before, const test::SaveState& after, const test::KillRun& run) {
    EXPECT_FALSE(run.Killed);
    expectGoodsOfTheLedger(before, after, run);
    const auto delivered = DeliveredOffers(after);
    for (const auto& [id, state] : Orders(run.SaveDir)) {
      if (!IsPaid(state)) continue;
      ++paidOrders;
      EXPECT_EQ(state, "Consumed") << id << " still waits for the game";
      EXPECT_NE(std::find(delivered.begin(), delivered.end(), id), delivered.end()) << "paid order " << id << " lost";
    }
  };

  test::KillPlan plan;
  plan.Seed = 20261225;
  plan.Saves = Saves;
  plan.NewSave = [](IKeyValueStore& store) {
    store.SetInt("newPlayer", 1);
    store.SetInt("LastLevel", 5);  // below the daily bonus, which the map would open first
  };
  plan.Steps = {start, start, buy, buy, buy, buy, settle};
  const test::KillReport report = test::RunKillPlan(plan);

  EXPECT_GT(report.Kills(), Saves);
  // The sanitizer build runs fewer saves, too few to be sure a kill falls in the gap.
  if (Saves >= 8) {
    EXPECT_GT(paidNotDelivered, 0) << "some kills fell between the payment and the delivery";
  }
  EXPECT_GE(paidOrders, Saves / 2) << "most saves got as far as paying";
}

}  // namespace
}  // namespace bw
