#pragma once
// One row of the player's key-value store, as listed by IKeyValueStore::Entries().

#include <cstdint>
#include <string>

namespace bw {

struct KeyValueEntry final {
  enum class ValueType { Int, Text, Float };

  std::string Key;
  ValueType Type = ValueType::Int;
  // Only the field matching Type is meaningful; the others stay at their zero value.
  int32_t IntValue = 0;
  std::string TextValue;
  float FloatValue = 0.0f;

  bool operator==(const KeyValueEntry&) const = default;
};

}  // namespace bw
