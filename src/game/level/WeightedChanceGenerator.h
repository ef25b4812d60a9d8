#pragma once
// Draws one item from weighted entries: bonus drops and the random booster before a level.
// Entries stay sorted by descending weight; a draw walks them with a running sum.
//
//   WeightedChanceGenerator<BonusType> drops({{70, BonusType::None}, {20, BonusType::Ball}});
//   std::optional<BonusType> pick = drops.GenerateWeightedResult(engine.Rand());
//
// Not thread-safe (main thread only). Draws use the Random passed in, so a seeded game
// draws the same items every run.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "game/level/WeightedChance.h"

namespace bw {

template <class T>
class WeightedChanceGenerator final {
 public:
  WeightedChanceGenerator() = default;
  explicit WeightedChanceGenerator(std::size_t chanceAmount) { _weightedChances.reserve(chanceAmount); }
  // The entries are added one by one, in the order given.
  WeightedChanceGenerator(std::initializer_list<WeightedChance<T>> chances) {
    for (const auto& c : chances) AddChance(c);
  }
  explicit WeightedChanceGenerator(const std::vector<WeightedChance<T>>& chances) {
    for (const auto& c : chances) AddChance(c);
  }

  // Appends the entry and re-sorts by descending weight (entries of equal weight keep the
  // order they were added in).
  void AddChance(WeightedChance<T> toAdd) {
    _totalChance += toAdd.Chance();
    _weightedChances.push_back(std::move(toAdd));
    std::stable_sort(_weightedChances.begin(), _weightedChances.end(),
                     [](const WeightedChance<T>& a, const WeightedChance<T>& b) { return a.CompareTo(b) < 0; });
  }

  // Removes the first entry (in list order) whose item equals toRemove; none: nothing happens.
  void RemoveChance(const T& toRemove) {
    auto it = std::find_if(_weightedChances.begin(), _weightedChances.end(),
                           [&](const WeightedChance<T>& c) { return c.Result() == toRemove; });
    if (it == _weightedChances.end()) return;
    _totalChance -= it->Chance();
    _weightedChances.erase(it);
  }

  // A draw with v uniform in [0, 1] from `random`. minimumResult (clamped to [0, total])
  // skips the start of the cumulative range, favouring the light entries at the end.
  // Empty, with the error line "Invalid random", when nothing can be drawn.
  std::optional<T> GenerateWeightedResult(Random& random, float minimumResult = 0.0f) const {
    return ResultAt(random.Value(), minimumResult);
  }

  // The draw for a given v in [0, 1]: target t = minimum + v * (total - minimum); the first
  // entry at which the running sum of weights reaches t.
  std::optional<T> ResultAt(float v01, float minimumResult = 0.0f) const {
    const float minimum = std::clamp(minimumResult, 0.0f, std::max(_totalChance, 0.0f));
    const float target = minimum + v01 * (_totalChance - minimum);
    float sum = 0.0f;
    for (const auto& c : _weightedChances) {
      sum += c.Chance();
      if (sum >= target) return c.Result();
    }
    Log::Error("Invalid random");
    return std::nullopt;
  }

  float TotalChance() const { return _totalChance; }
  const std::vector<WeightedChance<T>>& Chances() const { return _weightedChances; }  // descending weight
  std::size_t Count() const { return _weightedChances.size(); }

 private:
  std::vector<WeightedChance<T>> _weightedChances;
  float _totalChance = 0.0f;
};

}  // namespace bw
