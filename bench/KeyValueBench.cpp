// Costs of the player store: a durable set waits for the disk (fsync), a get is one
// indexed SQLite read, a protected set adds hashing and encryption on top of a durable set.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "platform/ProtectedStore.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

// A save folder in the system temp folder, removed afterwards.
class BenchFolder final {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) _path = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

void KeyValueDurableSetInt(benchmark::State& state) {
  BenchFolder folder;
  auto store = SqliteKeyValueStore::Open(folder.Path()).Store;
  int32_t value = 0;
  for (auto _ : state) {
    if (!store->SetInt("best.score", ++value)) state.SkipWithError("SetInt failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(KeyValueDurableSetInt)->UseRealTime();

void KeyValueGetInt(benchmark::State& state) {
  BenchFolder folder;
  auto store = SqliteKeyValueStore::Open(folder.Path()).Store;
  constexpr int Keys = 200;  // about what a player's save holds
  std::vector<std::string> keys;
  for (int i = 0; i < Keys; ++i) {
    keys.push_back(fmt::format("level.{}.stars", i));
    store->SetInt(keys.back(), i);
  }
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(keys[next]));
    next = (next + 1) % keys.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(KeyValueGetInt);

void ProtectedSetString(benchmark::State& state) {
  BenchFolder folder;
  auto store = SqliteKeyValueStore::Open(folder.Path()).Store;
  auto protectedStore = ProtectedStore::Open(*store, folder.Path());
  const std::string receipt(200, 'r');
  for (auto _ : state) {
    if (!protectedStore->SetString("purchase.receipt", receipt)) state.SkipWithError("SetString failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ProtectedSetString)->UseRealTime();

void ProtectedGetString(benchmark::State& state) {
  BenchFolder folder;
  auto store = SqliteKeyValueStore::Open(folder.Path()).Store;
  auto protectedStore = ProtectedStore::Open(*store, folder.Path());
  protectedStore->SetString("purchase.receipt", std::string(200, 'r'));
  for (auto _ : state) benchmark::DoNotOptimize(protectedStore->GetString("purchase.receipt"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ProtectedGetString);

}  // namespace
}  // namespace bw
