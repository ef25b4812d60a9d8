#pragma once
// Marker of the top-level economy records, the ones the economy service hands out by type.

namespace bw {

class IGameEconomy {
 public:
  virtual ~IGameEconomy() = default;
  // The marker holds nothing, so records compare by their own fields.
  bool operator==(const IGameEconomy&) const { return true; }
};

}  // namespace bw
