/*
 * Finds a booster's price entry through a lazily built map from kind to index in Boosters. Each
 * lookup first checks the map against the list, and even this const call may rewrite it, so
 * concurrent callers need their own lock.
 */
#include "game/economy/BoostersEconomy.h"

#include "engine/Log.h"
#include "game/vocabulary/VocabularyNames.h"

namespace bw {

const BoosterData* BoostersEconomy::GetBooster(BoosterType boosterType) const {
  // Rebuilt when the list has grown or shrunk, or an entry moved, since the last lookup.
  auto stale = [this] {
    // The second test matters after a move, which can leave the old count beside an emptied map.
    if (_cachedCount != Boosters.size() || (_cache.empty() && !Boosters.empty())) return true;
    for (const auto& [type, index] : _cache)
      if (index >= Boosters.size() || Boosters[index].BoosterType != type) return true;
    return false;
  };
  if (stale()) {
    _cache.clear();
    for (std::size_t i = 0; i < Boosters.size(); ++i) {
      if (!_cache.emplace(Boosters[i].BoosterType, i).second)
        Log::Warning("BoostersEconomy lists {} twice; the first entry is used", EnumName(Boosters[i].BoosterType));
    }
    _cachedCount = Boosters.size();
  }
  auto it = _cache.find(boosterType);
  if (it == _cache.end()) {
    Log::Error("Booster not found {}", EnumName(boosterType));
    return nullptr;
  }
  return &Boosters[it->second];
}

}  // namespace bw
