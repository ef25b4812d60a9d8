#include "game/economy/GoldSystem.h"

#include <algorithm>

#include "engine/Container.h"
#include "platform/IKeyValueStore.h"

namespace bw {

namespace {
constexpr const char* kGoldKey = "Gold";
}

GoldSystem::GoldSystem(IKeyValueStore& store) : _store(store) {
  Init();
  _goldSubscription = _gold.SubscribeChanges([this](const int& value) { OnGoldChange(value); });
}

GoldSystem::~GoldSystem() { _goldSubscription = {}; }

void GoldSystem::SetGold(int amount) { _gold.SetValue(std::max(amount, 0)); }

void GoldSystem::Init() {
  const int stored = _store.GetInt(kGoldKey, 0);
  _loading = true;
  _gold.SetValue(std::max(stored, 0));
  _loading = false;
  // A stored negative amount (an older build, an edited file) is mended and saved once.
  if (stored < 0) _store.SetInt(kGoldKey, 0);
}

void GoldSystem::OnGoldChange(int value) {
  if (_loading) return;
  if (value < 0) {
    _gold.SetValue(0);  // runs this handler again for 0, which saves it
    return;
  }
  _store.SetInt(kGoldKey, value);
}

}  // namespace bw
