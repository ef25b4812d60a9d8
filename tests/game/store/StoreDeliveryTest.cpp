// What each store product delivers, through the whole game: the store popup taking the
// purchase, the background delivery when no popup takes it, the ledger that never delivers an
// order twice, orders the game was killed in the middle of, and receipts that do not verify.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "StoreSession.h"
#include "engine/Log.h"
#include "game/ads/AdsManager.h"
#include "game/economy/EconomyEnumNames.h"
#include "game/store/BuyBundle.h"
#include "game/store/PurchaseGoods.h"
#include "platform/StoreTestFolder.h"
#include "platform/ads/ScriptedAdNetwork.h"
#include "platform/purchasing/IPurchasingListener.h"

namespace bw {
namespace {

using test::StoreSession;
using test::StoreSessionOptions;

// The delivery test reads each of these before and after a purchase, so BoostersEach is checked
// per booster type. A type missing from this list would go unchecked.
constexpr BoosterType Bundled[] = {BoosterType::Fireball, BoosterType::Moves, BoosterType::Paddle,
                                   BoosterType::Aim,      BoosterType::Bomb,  BoosterType::Rocket};

// The switch doubles gold packs only, so a bundle carries the same number in both gold columns:
// item3 goes from 1100 to 2200, bundle2 stays at 700.
struct DeliveryCase {
  const char* Product;
  int Gold;          // with double gold off
  int DoubledGold;   // with it on
  int BoostersEach;  // of each bundle booster
};
// The store's delivery table.
constexpr DeliveryCase Deliveries[] = {
    {"item1", 200, 400, 0},     {"item2", 500, 1000, 0},    {"item3", 1100, 2200, 0}, {"item4", 2300, 4600, 0},
    {"item5", 4600, 9200, 0},   {"item6", 9000, 18000, 0},  {"bundle1", 250, 250, 1}, {"bundle2", 700, 700, 2},
    {"bundle3", 1400, 1400, 3}, {"bundle4", 3600, 3600, 6},
};  // offers are delivered by the special offers (tests/game/offers)

// The parameter says whether double gold is on. Each parameter value gets a new fixture and with
// it a new save folder, so the order count in the test can start at zero.
class StoreDeliveryTest : public ::testing::TestWithParam<bool> {
 protected:
  // As a fixture member the folder outlives the StoreSession local to the test body, so the game
  // has shut down before this object is destroyed.
  storetest::StoreTestFolder save;
};

// Buys the whole table in one session, so goods pile up from row to row. Each row therefore
// compares differences with amounts read just before the tap, not totals. Each bundle is bought
// once, which stays within even bundle1's limit of one.
TEST_P(StoreDeliveryTest, EveryProductDeliversItsGoodsOnceWithTheStoreOpen) {
  const bool doubled = GetParam();
  StoreSession game(save.Path());
  game.Switches().ItemPurchaseX2 = doubled;
  InAppPurchasePopup* store = game.OpenStore();
  ASSERT_NE(store, nullptr);
  int orders = 0;
  for (const DeliveryCase& c : Deliveries) {
    SCOPED_TRACE(c.Product);
    const int goldBefore = game.Gold().Gold().Value();
    const int bundleBefore = game.Store().GetInt(c.Product, 0);
    std::map<BoosterType, int> boostersBefore;
    for (BoosterType b : Bundled) boostersBefore[b] = game.Boosters().GetBoosterAmount(b);
    // Without this reset the first purchase would leave NoAds at 1, and the check below would pass
    // for later products even if they never set it.
    game.Store().SetInt("NoAds", 0);

    game.Script(std::string("tap StoreBuy_") + c.Product);
    // One simulated second has to cover payment, delivery, save and confirmation, because the
    // checks below expect the store to hold no unconsumed order.
    game.Run(1.0f);
    ++orders;

    EXPECT_EQ(game.Gold().Gold().Value() - goldBefore, doubled ? c.DoubledGold : c.Gold);
    EXPECT_EQ(game.Store().GetInt("Gold", 0), game.Gold().Gold().Value()) << "the wallet saves what it shows";
    for (BoosterType b : Bundled)
      EXPECT_EQ(game.Boosters().GetBoosterAmount(b) - boostersBefore[b], c.BoostersEach) << EnumName(b);
    const bool bundle = std::string(c.Product).starts_with("bundle");
    EXPECT_EQ(game.Store().GetInt(c.Product, 0) - bundleBefore, bundle ? 1 : 0) << "a bundle counts toward its limit";
    EXPECT_EQ(game.Store().GetInt("NoAds", 0), 1) << "any purchase removes adverts";
    // Exactly one new entry per purchase: an order recorded twice would make the ledger longer
    // than the count of taps, and one not recorded would make it shorter.
    EXPECT_EQ(game.Ledger().All().size(), static_cast<size_t>(orders));
    EXPECT_TRUE(game.Sandbox().UnconsumedPurchases().empty()) << "confirmed once saved";
  }
  for (const PurchaseLedger::Entry& e : game.Ledger().All()) EXPECT_TRUE(e.Delivered) << e.OrderId;
}

// Bool() yields false and true; the lambda turns them into the test name endings Off and On.
INSTANTIATE_TEST_SUITE_P(DoubleGold, StoreDeliveryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("On") : std::string("Off"); });

TEST(StorePurchase, ThePopupShowsTheGoldReceivedAndPlaysThePurchaseSound) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path(), {.Saved = {{"Gold", 100}}});
  game.Switches().ItemPurchaseX2 = true;
  InAppPurchasePopup* store = game.OpenStore();
  ASSERT_NE(store, nullptr);
  // Drops whatever sounded while the store opened, so the list compared below holds only the click
  // of the tap and then the purchase sound.
  game.Audio().ClearPlayedEffects();
  game.Script("tap StoreBuy_item3\nwait 0.75");
  EXPECT_EQ(game.TextOf("StoreSuccessGold"), "+2200");
  EXPECT_EQ(game.TextOf("StoreSuccessText"), "2200 Gold Received!");
  EXPECT_EQ(game.Audio().PlayedEffects(), (std::vector<std::string>{"click", "buy"}));
  game.Run(1.0f);
  // 100 saved gold plus item3's doubled 1100 makes 2300, written with a thousands separator.
  EXPECT_EQ(game.TextOf("GoldBarAmount"), "2,300") << "the store's bar has counted up to the new gold";
  EXPECT_FALSE(game.Visible("PurchaseBanner")) << "the open store showed it; no banner besides";
}

TEST(StorePurchase, ACancelledOrDeclinedPaymentChangesNothing) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path(), {.Sheets = SheetEnd::Cancel, .Saved = {{"Gold", 100}}});
  game.OpenStore();
  // The session's payment sheets end in a cancel, which covers item1; "iap fail" then changes the
  // ending for bundle1, so one run goes through both outcomes.
  game.Script("tap StoreBuy_item1\nwait 1\niap fail\ntap StoreBuy_bundle1\nwait 1");
  EXPECT_EQ(game.Gold().Gold().Value(), 100);
  EXPECT_TRUE(game.Ledger().All().empty());
  EXPECT_EQ(game.Store().GetInt("NoAds", 0), 0);
  EXPECT_TRUE(game.Visible("StoreClose")) << "the store stays as it was";
}

TEST(StorePurchase, WithNoPopupToTakeItThePurchaseArrivesWithABanner) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path(), {.Saved = {{"Gold", 100}}});
  // Calls the purchase directly with the store closed, so the background delivery has to take it.
  // 100 gold plus bundle2's 700 gives 800.
  game.Iap().BuyProductID("bundle2");
  // Long enough for the order to be delivered, yet short enough that the banner is still up for
  // the text checks. After three more seconds it must be gone.
  game.Run(0.9f);
  EXPECT_EQ(game.Gold().Gold().Value(), 800);
  EXPECT_EQ(game.Boosters().GetBoosterAmount(BoosterType::Rocket), 2);
  EXPECT_EQ(game.Store().GetInt("bundle2", 0), 1);
  EXPECT_EQ(game.TextOf("PurchaseBannerTitle"), "Booster Bundle arrived");
  EXPECT_EQ(game.TextOf("PurchaseBannerText"), "+700 gold and 2 of each booster");
  game.Run(3.0f);
  EXPECT_FALSE(game.Visible("PurchaseBanner")) << "the banner is short";
}

// A game killed after the payment and before the delivery, or after the delivery and before the
// store heard it was complete (here: stopped right at that frame), is started again.
TEST(StorePurchase, AnOrderCutOffByAKillIsDeliveredExactlyOnceAtTheNextStart) {
  // Shared by three sessions in turn. The end of each inner block shuts the game down, and the
  // next start finds the same save and the same store orders.
  storetest::StoreTestFolder save;
  std::string paidOnly, deliveredOnly;
  {
    StoreSession game(save.Path(), {.Saved = {{"Gold", 100}}});
    // The loop that follows advances a single frame at a time, so it stops on the first frame
    // where the store holds a paid order. A longer step could run on into the delivery and miss
    // the gap being tested.
    game.Iap().BuyProductID("item2");
    while (game.Sandbox().UnconsumedPurchases().empty()) game.Run(StoreSession::Dt);
    paidOnly = game.Sandbox().UnconsumedPurchases()[0].OrderId;
    ASSERT_FALSE(game.Ledger().Find(paidOnly)) << "paid, not delivered yet";
  }
  {
    // No Saved values here: writing Gold again would overwrite what the first session left. The
    // frames run by the constructor already deliver the order, so gold is 100 + 500 = 600 before
    // any further step.
    StoreSession game(save.Path());  // the store reports the paid order at its start
    EXPECT_EQ(game.Gold().Gold().Value(), 600);
    EXPECT_TRUE(game.Ledger().IsDelivered(paidOnly));
    EXPECT_EQ(game.TextOf("PurchaseBannerTitle"), "Stack of Gold arrived");
    game.Run(0.1f);
    EXPECT_TRUE(game.Sandbox().UnconsumedPurchases().empty());

    // The second gap: stepping by frames until the ledger has its second entry stops after the
    // delivery but before the confirmation, so the store still lists one order. Gold is then 600 +
    // 200 = 800.
    game.Iap().BuyProductID("item1");
    while (game.Ledger().All().size() < 2) game.Run(StoreSession::Dt);
    ASSERT_EQ(game.Sandbox().UnconsumedPurchases().size(), 1u) << "delivered, not yet confirmed";
    deliveredOnly = game.Sandbox().UnconsumedPurchases()[0].OrderId;
    EXPECT_EQ(game.Gold().Gold().Value(), 800);
  }
  // At this start the store reports an order the ledger already has as delivered. It must be
  // confirmed without granting again: gold stays at 800, the ledger at two entries, and no banner
  // appears.
  StoreSession game(save.Path());
  game.Run(0.2f);
  EXPECT_EQ(game.Gold().Gold().Value(), 800) << "the order delivered before the kill is only confirmed";
  EXPECT_TRUE(game.Sandbox().UnconsumedPurchases().empty());
  EXPECT_EQ(game.Ledger().All().size(), 2u);
  EXPECT_FALSE(game.Visible("PurchaseBanner"));
  (void)deliveredOnly;
}

// Orders made by the sandbox store alone, left unconsumed for the game's next start.
class LeftOrders final : public IPurchasingListener {
 public:
  void OnInitialized() override {}
  void OnInitializeFailed(InitializationFailureReason) override {}
  // Pending tells the store that the goods are not handed over yet, so the order stays unconsumed
  // on its record and is reported again when the game starts.
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& p) override {
    Orders.push_back(p);
    return PurchaseProcessingResult::Pending;
  }
  void OnPurchaseFailed(const std::string&, PurchaseFailureReason) override {}
  std::vector<StorePurchase> Orders;
};

// Runs a sandbox store without the game and returns the orders it reported, in the order of the
// products bought. The store object is gone when this returns, so a StoreSession started
// afterwards on the same save is the only one using the folder.
std::vector<StorePurchase> LeaveOrders(const std::filesystem::path& save, const std::filesystem::path& catalogue,
                                       const std::vector<std::string>& products) {
  SandboxStore::Options o;
  o.Catalogue = catalogue;
  // Has to be the folder the game's own store uses inside the save, or the game would start with
  // no orders waiting.
  o.Folder = save / "sandbox-store";
  o.Sheets = SheetEnd::Approve;
  SandboxStore store(std::move(o));
  LeftOrders listener;
  std::vector<ProductDefinition> definitions;
  for (const std::string& p : products) definitions.push_back({p});
  store.Initialize(definitions, &listener);
  // Initialisation finishes during an update, not inside Initialize, so one step is needed before
  // the first purchase.
  store.Update(0.1f);
  for (const std::string& p : products) {
    store.InitiatePurchase(p);
    // Sixty steps of 1/60 give each payment a second to go through before the next product is
    // asked for.
    for (int i = 0; i < 60; ++i) store.Update(StoreSession::Dt);
  }
  return listener.Orders;
}

const std::filesystem::path ShippedCatalogue =
    std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR) / "store" / "catalogue.json";

TEST(StoreReceipts, ATamperedReceiptGrantsNothingAndIsToldOnce) {
  storetest::StoreTestFolder save;
  ASSERT_EQ(LeaveOrders(save.Path(), ShippedCatalogue, {"item1", "item2"}).size(), 2u);
  // Someone edits the store's file: the first receipt now says item6, the second order claims item6.
  const std::filesystem::path file = save.Path() / "sandbox-store" / SandboxStore::OrdersFileName;
  nlohmann::json orders = nlohmann::json::parse(storetest::ReadBytes(file));
  std::string receipt = orders["Orders"][0]["Receipt"];
  // Both ids have five characters, so the rest of the receipt keeps its place. If the id were not
  // found, replace would throw std::out_of_range and the test would stop instead of going on with
  // an unedited receipt.
  receipt.replace(receipt.find("item1"), 5, "item6");
  orders["Orders"][0]["Receipt"] = receipt;
  // Changed together with the receipt so that the two agree on item6. What gives this order away
  // is the signature, which was made over the text with item1.
  orders["Orders"][0]["ProductId"] = "item6";
  // Here the receipt is left whole, so its signature still holds, but it speaks of item2 while the
  // order claims item6. This leads to the second refusal reason checked below.
  orders["Orders"][1]["ProductId"] = "item6";
  storetest::WriteBytes(file, orders.dump());

  // Capture starts before the game does, because the waiting orders are reported, and refused,
  // from its first frames on.
  Log::ScopedCapture log;
  StoreSession game(save.Path(), {.Saved = {{"Gold", 100}}});
  game.Run(6.0f);  // past a retry of unsaved orders: refused ones are not tried again
  EXPECT_EQ(game.Gold().Gold().Value(), 100);
  EXPECT_EQ(game.Store().GetInt("NoAds", 0), 0);
  EXPECT_TRUE(game.Ledger().All().empty());
  EXPECT_EQ(game.Sandbox().UnconsumedPurchases().size(), 2u) << "refused orders are not confirmed";
  int refusals = 0;
  for (const std::string& line : log.Lines()) refusals += line.find("refused, nothing granted") != std::string::npos;
  // One line per order after six seconds of play; a refused order that was tried again would raise
  // the count above two.
  EXPECT_EQ(refusals, 2);
  EXPECT_TRUE(log.Contains("the signature does not match the store's key"));
  EXPECT_TRUE(log.Contains("it is the receipt of another order"));
}

TEST(StoreReceipts, AnUnknownProductIsConfirmedWithNothingGranted) {
  storetest::StoreTestFolder save;
  const std::filesystem::path catalogue = save.Path() / "catalogue.json";
  storetest::WriteBytes(catalogue, R"({"DefaultStorefront":"US","Storefronts":[{"Code":"US","Currency":"USD"}],
      "Products":[{"Id":"gem_pack","Type":"Consumable","Title":"Gems","Prices":{"US":990000}}]})");
  // Only this separate store sells gem_pack. The game below starts with its usual catalogue, so it
  // meets a paid order for a product it does not know.
  const auto left = LeaveOrders(save.Path(), catalogue, {"gem_pack"});
  ASSERT_EQ(left.size(), 1u);

  StoreSession game(save.Path(), {.Saved = {{"Gold", 100}}});
  game.Run(0.2f);
  EXPECT_EQ(game.Gold().Gold().Value(), 100);
  EXPECT_EQ(game.Store().GetInt("NoAds", 0), 0) << "nothing changes for a product outside the catalogue";
  EXPECT_TRUE(game.Sandbox().UnconsumedPurchases().empty()) << "confirmed all the same";
  // The order is still entered as delivered, with zero gold, and confirmed; left unconfirmed, it
  // would come back at each start.
  const auto entry = game.Ledger().Find(left[0].OrderId);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->Delivered);
  EXPECT_EQ(entry->Gold, 0);
}

TEST(StoreAdverts, AnyPurchaseStopsBannersAndInterstitialsButNotVideos) {
  storetest::StoreTestFolder save;
  StoreSession game(save.Path(), {.Saved = {{"CurrentLevel", 30}, {"LastLevel", 30}}});
  game.App().AdNetwork().SetScript(AdScript{});
  game.Run(3.0f);  // adverts load
  game.Iap().BuyProductID("item1");
  game.Run(1.0f);
  ASSERT_EQ(game.Store().GetInt("NoAds", 0), 1);
  AdsManager* ads = AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  // The adverts had three seconds to load before the purchase, so an empty screen here comes from
  // NoAds and not from having nothing to show.
  ads->ShowBanner();
  ads->ShowInterstitial();
  game.Run(0.5f);
  EXPECT_FALSE(game.App().AdNetwork().Screen().BannerShown);
  EXPECT_EQ(game.App().AdNetwork().Screen().Showing, AdShowing::None);
  bool watched = false;
  // The flag starts false, so it can only become true if the video really ran and its callback
  // reported it as watched.
  ads->ShowRewardedVideo([&watched](bool w) { watched = w; }, "free_gold");
  game.Run(8.0f);
  EXPECT_TRUE(watched);
}

TEST(StoreStart, WithoutACatalogueTheStoreIsNotInitialisedAndTheGamePlaysOn) {
  storetest::StoreTestFolder save;
  // Must exist before the session, since the failed initialisation is logged while the
  // StoreSession constructor runs its first frames.
  Log::ScopedCapture log;
  StoreSession game(save.Path(), {.Catalogue = save.Path() / "missing.json"});
  EXPECT_FALSE(game.Iap().IsInitialized());
  EXPECT_TRUE(log.Contains("OnInitializeFailed InitializationFailureReason:NoProductsAvailable"));
  EXPECT_EQ(game.Iap().GetPrice("item1"), "BUY");
  InAppPurchasePopup* store = game.OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(game.TextOf("StoreBuy_item1"), "BUY");
  // The popup still opens and its button still answers, but the purchase ends at the
  // initialisation check: a log line and no payment sheet.
  game.Script("tap StoreBuy_item1\nwait 1");
  EXPECT_TRUE(log.Contains("BuyProductID FAIL. Not initialized."));
  EXPECT_FALSE(game.Sandbox().Sheet().Showing);
  game.Iap().RestorePurchases();
  EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not initialized."));
}

}  // namespace
}  // namespace bw
