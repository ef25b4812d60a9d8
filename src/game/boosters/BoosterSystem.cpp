/*
 * Keeps booster counts in the key-value store and takes payment for them, in boosters or in gold.
 * Prices and pack sizes come from the economy service, while the switched-on flags live only in
 * memory and are gone after a restart. BuyBooster and PayForUse are built on the same count and
 * price methods, so clamping and fallbacks apply to both. The gold system is passed in by the
 * caller for each payment.
 */
#include "game/boosters/BoosterSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "game/economy/BoostersEconomy.h"
#include "game/economy/IGameEconomyService.h"
#include "game/economy/IGoldSystem.h"
#include "game/level/EnumNames.h"
#include "platform/IKeyValueStore.h"
#include "platform/KeyValueBatch.h"

namespace bw {

namespace {
// Charged when the economy or the booster's entry in it is missing, so a purchase still has a
// price above zero.
constexpr int kMissingPrice = 100;
constexpr int kMissingPurchaseAmount = 1;

// The enum's name is the storage key, so changing the text EnumName returns would orphan the
// counts already saved.
std::string KeyOf(BoosterType boosterType) { return std::string(EnumName(boosterType)); }
}  // namespace

BoosterSystem::BoosterSystem(IKeyValueStore& store, IGameEconomyService& gameEconomyService)
    : _store(store), _gameEconomyService(gameEconomyService) {}

void BoosterSystem::AddReduceBooster(BoosterType boosterType, int amount) {
  // In 64 bits so that adding to a full count saturates instead of wrapping.
  const std::int64_t sum = std::int64_t{GetBoosterAmount(boosterType)} + amount;
  // The result stays between 0 and the 32-bit maximum: a count of 2 with an amount of -5 gives -3
  // and is stored as 0.
  const auto clamped = static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
  _store.SetInt(KeyOf(boosterType), clamped);
}

int BoosterSystem::GetBoosterAmount(BoosterType boosterType) {
  // A negative stored count (an edited save) reads as none.
  return std::max(_store.GetInt(KeyOf(boosterType), 0), 0);
}

int BoosterSystem::GetPriceBooster(BoosterType boosterType) {
  const BoostersEconomy* economy = _gameEconomyService.GetEconomy<BoostersEconomy>();
  const BoosterData* data = economy ? economy->GetBooster(boosterType) : nullptr;
  if (!data) {
    Log::Error("Booster Settings not exist");
    return kMissingPrice;
  }
  return data->Price;
}

int BoosterSystem::GetPurchaseAmount(BoosterType boosterType) {
  const BoostersEconomy* economy = _gameEconomyService.GetEconomy<BoostersEconomy>();
  const BoosterData* data = economy ? economy->GetBooster(boosterType) : nullptr;
  if (!data) {
    Log::Error("Booster Settings not exist");
    return kMissingPurchaseAmount;
  }
  return data->PurchaseAmount;
}

void BoosterSystem::ActiveBooster(BoosterType boosterType, bool active) { _boostersActives[boosterType] = active; }

bool BoosterSystem::IsBoosterActive(BoosterType boosterType) {
  auto it = _boostersActives.find(boosterType);
  // A kind that was never switched on has no entry and reads as inactive; find avoids adding one.
  return it != _boostersActives.end() && it->second;
}

bool BoosterSystem::BuyBooster(BoosterType boosterType, IGoldSystem& gold) {
  const int price = GetPriceBooster(boosterType);
  // Gold equal to the price is enough: 100 gold buys at a price of 100 and leaves 0.
  if (gold.Gold().Value() < price) return false;
  // The gold and the boosters are saved together: a game killed in between keeps both or neither.
  KeyValueBatch batch(_store);
  gold.SetGold(gold.Gold().Value() - price);
  AddReduceBooster(boosterType, GetPurchaseAmount(boosterType));
  if (!batch.Commit()) {
    // Rolled back (or, when no batch could be started, written one by one): show what is stored.
    gold.Init();
    Log::Error("Booster purchase of {} could not be saved as one; showing the stored gold and boosters",
               EnumName(boosterType));
    return false;
  }
  return true;
}

// An owned booster is spent before any gold. Each path makes one change, so no batch is opened
// here, unlike in BuyBooster.
BoosterPayment BoosterSystem::PayForUse(BoosterType boosterType, IGoldSystem& gold) {
  if (GetBoosterAmount(boosterType) > 0) {
    AddReduceBooster(boosterType, -1);
    return BoosterPayment::WithBooster;
  }
  const int price = GetPriceBooster(boosterType);
  if (gold.Gold().Value() < price) return BoosterPayment::Refused;
  gold.SetGold(gold.Gold().Value() - price);
  return BoosterPayment::WithGold;
}

}  // namespace bw
