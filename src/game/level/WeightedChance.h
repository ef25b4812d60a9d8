#pragma once
// One entry of a weighted draw: an item and its weight. Entries order by weight, larger first.

#include <utility>

namespace bw {

template <class T>
class WeightedChance final {
 public:
  WeightedChance(float chance, T result) : _chance(chance), _result(std::move(result)) {}

  float Chance() const { return _chance; }  // the weight, fixed at construction (>= 0)
  const T& Result() const { return _result; }

  // Sorts descending: negative when this entry goes first (its weight is the larger one).
  int CompareTo(const WeightedChance& other) const {
    if (other._chance < _chance) return -1;
    if (other._chance > _chance) return 1;
    return 0;
  }

 private:
  float _chance;
  T _result;
};

}  // namespace bw
