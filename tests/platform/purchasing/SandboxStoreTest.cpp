// The sandbox store alone: what reaches the game for each way a payment sheet ends, orders that
// outlive the process (unconsumed, pending), receipts signed with the store's key, and a
// catalogue that cannot be read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/StoreTestFolder.h"
#include "platform/purchasing/IPurchasingListener.h"
#include "platform/purchasing/Receipt.h"
#include "platform/purchasing/SandboxStore.h"

namespace bw {
namespace {

// Tests step the store by hand with this length, so none of them waits on the real clock.
constexpr float Frame = 1.0f / 60.0f;

// Turns each callback into one line of text, so a single vector comparison checks which callbacks
// came, with what reason, and in what order. Purchases keeps the full data beside it for checks on
// order ids and receipts.
class Recorder final : public IPurchasingListener {
 public:
  std::vector<std::string> Events;
  std::vector<StorePurchase> Purchases;
  // What ProcessPurchase returns. Complete lets the order be consumed, Pending leaves it
  // unconsumed. Assigning {} to the recorder also puts this back to Complete.
  PurchaseProcessingResult Answer = PurchaseProcessingResult::Complete;

  void OnInitialized() override { Events.push_back("initialized"); }
  void OnInitializeFailed(InitializationFailureReason r) override {
    Events.push_back("init failed " + std::string(ReasonName(r)));
  }
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& p) override {
    Events.push_back("purchased " + p.ProductId);
    Purchases.push_back(p);
    return Answer;
  }
  void OnPurchaseFailed(const std::string& id, PurchaseFailureReason r) override {
    Events.push_back("failed " + id + " " + std::string(ReasonName(r)));
  }
  void OnPurchaseDeferred(const StorePurchase& p) override { Events.push_back("deferred " + p.ProductId); }
};

std::vector<ProductDefinition> Products(std::initializer_list<const char*> ids) {
  std::vector<ProductDefinition> out;
  for (const char* id : ids) out.push_back({id});
  return out;
}

// Every store opened within one test shares the folder, so opening a second one plays a restart of
// the game. GoogleTest builds a new fixture for each test, so recorded events do not carry over.
class SandboxStoreTest : public ::testing::Test {
 protected:
  // Initialises and then runs one second, so "initialized" or the failure, and any order reported
  // again, is already in the recorder on return. Tests that look only at later events clear them
  // first.
  std::unique_ptr<SandboxStore> Open(std::string storefront = "", SheetEnd sheets = SheetEnd::Approve) {
    SandboxStore::Options o;
    o.Catalogue = catalogue;
    o.Folder = folder.Path() / "store";
    o.Storefront = std::move(storefront);
    o.Sheets = sheets;
    // A fixed clock lets the receipt test compare the purchase time exactly.
    o.Now = [] { return std::int64_t{1'800'000'000}; };
    auto store = std::make_unique<SandboxStore>(std::move(o));
    // offer9 is asked for although the catalogue lacks it, so tests can see it left out and
    // refused. The store gets a plain pointer to the recorder, which as a fixture member outlives
    // the stores local to a test.
    store->Initialize(Products({"item1", "item3", "bundle2", "offer9"}), &recorder);
    Run(*store, 1);
    return store;
  }
  static void Run(SandboxStore& store, float seconds) {
    // One second is about 60 updates; float rounding in the sum may add one more.
    for (float t = 0; t < seconds; t += Frame) store.Update(Frame);
  }
  // Reads the file and not the store's memory, so it shows what a restart would find. A missing or
  // damaged file makes parse throw, which fails the test.
  nlohmann::json OrdersFile() {
    return nlohmann::json::parse(storetest::ReadBytes(folder.Path() / "store" / SandboxStore::OrdersFileName));
  }

  storetest::StoreTestFolder folder;
  // This is the catalogue in the source tree, so the titles and prices expected below must change
  // with it. A test that needs another one assigns this before calling Open.
  std::filesystem::path catalogue = std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR) / "store" / "catalogue.json";
  Recorder recorder;
};

TEST_F(SandboxStoreTest, InitialisesWithTheProductsAskedForInTheStorefrontsCurrency) {
  auto store = Open("JP");
  EXPECT_EQ(recorder.Events, std::vector<std::string>{"initialized"});
  EXPECT_EQ(store->Storefront(), "JP");
  ASSERT_EQ(store->Products().size(), 3u) << "offer9 is not in the catalogue";
  const StoreProduct* item3 = store->FindProduct("item3");
  ASSERT_NE(item3, nullptr);
  EXPECT_EQ(item3->Title, "Pouch of Gold");
  EXPECT_EQ(item3->CurrencyCode, "JPY");
  // Micros are millionths of the currency unit: 1'500'000'000 / 1'000'000 = 1500 yen.
  EXPECT_EQ(item3->PriceMicros, 1'500'000'000);
  EXPECT_EQ(item3->LocalizedPriceString, "1500");  // yen have no minor unit
  EXPECT_TRUE(item3->AvailableToPurchase);

  recorder.Events.clear();
  auto unknown = Open("ZZ");
  EXPECT_EQ(unknown->Storefront(), "US") << "an unknown storefront sells in the default one";
  EXPECT_EQ(unknown->FindProduct("item1")->LocalizedPriceString, "1.99");
}

struct SheetCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* Name;
  SheetEnd End;
  std::vector<std::string> Events;
  const char* OrderState;  // "" = no order recorded
};

class SheetEndTest : public SandboxStoreTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SheetEndTest, OutcomeArrivesLaterAndTheOrderIsOnRecordFirst) {
  const SheetCase& c = GetParam();
  auto store = Open("", c.End);
  recorder.Events.clear();
  store->InitiatePurchase("item1");
  EXPECT_TRUE(store->Sheet().Showing);
  EXPECT_EQ(store->Sheet().Title, "Handful of Gold");
  EXPECT_EQ(store->Sheet().PriceText, "$1.99");
  // One frame must be too short to end the sheet, and the further second below must be enough.
  store->Update(Frame);
  EXPECT_TRUE(recorder.Events.empty()) << "the sheet shows a while before it ends";
  Run(*store, 1);
  EXPECT_FALSE(store->Sheet().Showing);
  EXPECT_EQ(recorder.Events, c.Events);
  // A payment that never went through must leave no trace, not even an empty orders file.
  if (std::string(c.OrderState).empty()) {
    EXPECT_TRUE(store->Orders().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "store" / SandboxStore::OrdersFileName));
  } else {
    const nlohmann::json orders = OrdersFile()["Orders"];
    ASSERT_EQ(orders.size(), 1u);
    // The recorder answers Complete, so an approved order has already reached "Consumed" by now,
    // while a deferred one stays "Pending".
    EXPECT_EQ(orders[0]["State"], c.OrderState);
  }
}

INSTANTIATE_TEST_SUITE_P(Sandbox, SheetEndTest,
                         ::testing::Values(SheetCase{"Approve", SheetEnd::Approve, {"purchased item1"}, "Consumed"},
                                           SheetCase{"Cancel", SheetEnd::Cancel, {"failed item1 UserCancelled"}, ""},
                                           SheetCase{"Fail", SheetEnd::Fail, {"failed item1 PaymentDeclined"}, ""},
                                           SheetCase{"Pending", SheetEnd::Pending, {"deferred item1"}, "Pending"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SandboxStoreTest, RefusesASecondSheetAndWhatItDoesNotSell) {
  auto store = Open("", SheetEnd::Player);
  recorder.Events.clear();
  store->InitiatePurchase("item1");
  store->InitiatePurchase("item3");
  // The open sheet is checked before the product: offer9 is refused here as
  // ExistingPurchasePending, and as ProductUnavailable once the sheet is gone.
  store->InitiatePurchase("offer9");
  store->Update(Frame);
  EXPECT_EQ(recorder.Events, (std::vector<std::string>{"failed item3 ExistingPurchasePending",
                                                       "failed offer9 ExistingPurchasePending"}));
  store->SheetCancel();
  store->InitiatePurchase("offer9");
  store->Update(Frame);
  // Only the last event is compared, so whatever the cancelled sheet reported for item1 does not
  // matter here.
  EXPECT_EQ(recorder.Events.back(), "failed offer9 ProductUnavailable");
}

TEST_F(SandboxStoreTest, ReceiptIsSignedWithTheStoresKeyAndATamperedOneFails) {
  auto store = Open("DE");
  store->InitiatePurchase("bundle2");
  Run(*store, 1);
  ASSERT_EQ(recorder.Purchases.size(), 1u);
  const StorePurchase& p = recorder.Purchases[0];
  std::string why;
  const auto fields = Receipt::Verify(p.Receipt, store->ReceiptKey(), &why);
  ASSERT_TRUE(fields) << why;
  // The time is the fixed clock's, and 7'690'000 micros are 7.69 EUR, the price for the DE
  // storefront.
  EXPECT_EQ(*fields, (ReceiptFields{p.OrderId, "bundle2", 1'800'000'000, 7'690'000, "EUR"}));

  std::string tampered = p.Receipt;
  // The new id has the same length and the JSON stays well formed, so only the signature can give
  // the change away.
  tampered.replace(tampered.find("bundle2"), 7, "bundle4");
  EXPECT_FALSE(Receipt::Verify(tampered, store->ReceiptKey(), &why));
  EXPECT_EQ(why, "the signature does not match the store's key");
  ReceiptPublicKey otherKey = store->ReceiptKey();
  // One flipped bit makes it another key, and the untouched receipt must then fail as well.
  otherKey[0] ^= 1;
  EXPECT_FALSE(Receipt::Verify(p.Receipt, otherKey, &why));
  // Input that is empty, not JSON, lacks a signature or carries a wrong one must give an empty
  // result, not an exception.
  for (const char* bad : {"", "not json", R"({"Payload":"{}"})", R"({"Payload":"{}","Signature":"AAAA"})"})
    EXPECT_FALSE(Receipt::Verify(bad, store->ReceiptKey(), &why)) << bad;
}

TEST_F(SandboxStoreTest, AnOrderNotConsumedIsReportedAgainAfterARestartWithTheSameKey) {
  // Stands for a game that has not yet granted the goods, so the order must stay open.
  recorder.Answer = PurchaseProcessingResult::Pending;
  ReceiptPublicKey key;
  std::string orderId;
  {
    // The inner scope destroys this store before the next one opens the same folder.
    auto store = Open();
    key = store->ReceiptKey();
    store->InitiatePurchase("item3");
    Run(*store, 1);
    ASSERT_EQ(recorder.Purchases.size(), 1u);
    orderId = recorder.Purchases[0].OrderId;
    EXPECT_EQ(store->UnconsumedPurchases().size(), 1u);
  }
  recorder = {};
  auto restarted = Open();
  // With a new key after each start, receipts issued earlier would no longer verify.
  EXPECT_EQ(restarted->ReceiptKey(), key);
  EXPECT_EQ(recorder.Events, (std::vector<std::string>{"initialized", "purchased item3"}));
  ASSERT_EQ(recorder.Purchases.size(), 1u);
  // The unchanged id is what lets a listener tell a repeated report from a second purchase.
  EXPECT_EQ(recorder.Purchases[0].OrderId, orderId);
  restarted->ConfirmPendingPurchase(orderId);
  restarted->Update(Frame);
  EXPECT_TRUE(restarted->UnconsumedPurchases().empty());
  EXPECT_EQ(OrdersFile()["Orders"][0]["State"], "Consumed");
}

TEST_F(SandboxStoreTest, APendingPaymentSettlesInALaterRun) {
  {
    auto store = Open("", SheetEnd::Pending);
    store->InitiatePurchase("item1");
    store->InitiatePurchase("item1");  // refused while the sheet shows
    Run(*store, 1);
    store->InitiatePurchase("item3");
    Run(*store, 1);
    EXPECT_TRUE(recorder.Purchases.empty());
  }
  recorder = {};
  auto store = Open();
  // Each call settles one payment, the earliest first: item1 is approved, item3 declined, and the
  // third call finds none left.
  EXPECT_EQ(store->Settle(true), "");
  EXPECT_EQ(store->Settle(false), "");
  EXPECT_EQ(store->Settle(true), "no payment is pending");
  Run(*store, 1);
  // item1 was settled first, yet item3's failure is reported before it; the comparison fixes that
  // order.
  EXPECT_EQ(recorder.Events,
            (std::vector<std::string>{"initialized", "failed item3 PaymentDeclined", "purchased item1"}));
  std::string why;
  ASSERT_EQ(recorder.Purchases.size(), 1u);
  EXPECT_TRUE(Receipt::Verify(recorder.Purchases[0].Receipt, store->ReceiptKey(), &why)) << why;
}

TEST_F(SandboxStoreTest, WithoutAReadableCatalogueItDoesNotInitialise) {
  // Each text fails at a different point, from no file at all to a sound catalogue that sells none
  // of the products Open asks for. All must end in the same failure reason.
  const std::vector<std::string> catalogues = {
      "",                                                                                         // missing
      "{ not json",                                                                               // damaged
      R"({"DefaultStorefront":"US","Storefronts":[],"Products":[]})",                             // no storefront
      R"({"DefaultStorefront":"US","Storefronts":[{"Code":"US","Currency":"USD"}],
          "Products":[{"Id":"item1","Type":"Consumable","Title":"Gold","Prices":{"US":-5}}]})",   // a bad price
      R"({"DefaultStorefront":"US","Storefronts":[{"Code":"US","Currency":"USD"}],
          "Products":[{"Id":"other","Type":"Consumable","Title":"Gold","Prices":{"US":100}}]})",  // nothing asked for
  };
  for (const std::string& text : catalogues) {
    SCOPED_TRACE(text);
    catalogue = folder.Path() / "catalogue.json";
    // Clears the previous round's file. Removing a file that does not exist returns false without
    // throwing, so the first round passes too.
    std::filesystem::remove(catalogue);
    if (!text.empty()) storetest::WriteBytes(catalogue, text);
    recorder = {};
    auto store = Open();
    EXPECT_FALSE(store->IsInitialized());
    EXPECT_EQ(recorder.Events, std::vector<std::string>{"init failed NoProductsAvailable"});
    // A store that failed to initialise must still answer a purchase with a failure event.
    store->InitiatePurchase("item1");
    store->Update(Frame);
    EXPECT_EQ(recorder.Events.back(), "failed item1 PurchasingUnavailable");
  }
}

TEST_F(SandboxStoreTest, ADamagedOrdersFileIsMovedAsideAndTheStoreGoesOn) {
  // No store has run yet, so the folder has to be made before the damaged file can be written.
  std::filesystem::create_directories(folder.Path() / "store");
  storetest::WriteBytes(folder.Path() / "store" / SandboxStore::OrdersFileName, "{\"Orders\": [");
  auto store = Open();
  EXPECT_TRUE(store->IsInitialized());
  EXPECT_TRUE(store->Orders().empty());
  int aside = 0;
  // Only the start of the new name is known, so files are counted by prefix; each match adds 1.
  for (const auto& e : std::filesystem::directory_iterator(folder.Path() / "store"))
    aside += e.path().filename().string().starts_with(std::string(SandboxStore::OrdersFileName) + ".bad-");
  EXPECT_EQ(aside, 1);
}

}  // namespace
}  // namespace bw
