// A store purchase from the moment the store reports it paid to the moment its goods and the
// ledger's mark are on disk: the receipt's signature checked, the ledger read, the goods, "NoAds"
// and the mark written in one durable batch (the figure a player waits for after paying). Each
// iteration is a new order, signed by a sandbox store that shares the game's store key.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/app/GameApp.h"
#include "game/store/StoreIAP.h"
#include "platform/purchasing/IPurchasingListener.h"
#include "platform/purchasing/SandboxStore.h"

namespace {

constexpr int Orders = 200;

class KeepOrders final : public bw::IPurchasingListener {
 public:
  void OnInitialized() override {}
  void OnInitializeFailed(bw::InitializationFailureReason) override {}
  bw::PurchaseProcessingResult ProcessPurchase(const bw::StorePurchase& p) override {
    Paid.push_back(p);
    return bw::PurchaseProcessingResult::Pending;
  }
  void OnPurchaseFailed(const std::string&, bw::PurchaseFailureReason) override {}
  std::vector<bw::StorePurchase> Paid;
};

// Orders paid to a store whose key the game's store will share (its own folder stays empty, so
// the game hears of them only when the benchmark hands them over).
std::vector<bw::StorePurchase> PaidOrders(const std::filesystem::path& folder) {
  bw::SandboxStore::Options o;
  o.Catalogue = std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR) / "store" / "catalogue.json";
  o.Folder = folder;
  o.Sheets = bw::SheetEnd::Approve;
  o.Times = {0.0f, 0.0f};
  bw::SandboxStore store(std::move(o));
  KeepOrders listener;
  store.Initialize({{"item3"}, {"bundle4"}}, &listener);
  store.Update(0.0f);
  for (int i = 0; i < Orders; ++i) {
    store.InitiatePurchase(i % 2 ? "bundle4" : "item3");
    store.Update(0.0f);
    store.Update(0.0f);
  }
  return listener.Paid;
}

void BM_PurchaseReportedToGoodsSaved(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / ("bw-bench-store-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const std::vector<bw::StorePurchase> orders = PaidOrders(root / "cashier");
  std::filesystem::create_directories(root / "save" / "sandbox-store");
  std::filesystem::copy_file(root / "cashier" / bw::SandboxStore::KeyFileName,
                             root / "save" / "sandbox-store" / bw::SandboxStore::KeyFileName);
  {
    bw::GameAppOptions o;
    o.SaveDir = root / "save";
    o.StartScene = "Map";
    o.Storefront = "US";
    bw::GameApp app(std::move(o));
    for (int i = 0; i < 10; ++i) app.GetEngine().Frame(1.0f / 60.0f);  // the store initialises
    bw::IPurchasingListener& game = *bw::StoreIAP::Instance();
    std::size_t next = 0;
    for (auto _ : state) {
      if (next == orders.size()) {
        state.SkipWithError("out of orders");
        break;
      }
      const auto result = game.ProcessPurchase(orders[next++]);
      if (result != bw::PurchaseProcessingResult::Complete) state.SkipWithError("the purchase was not saved");
    }
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_PurchaseReportedToGoodsSaved)->Iterations(Orders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
