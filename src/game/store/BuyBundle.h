#pragma once
// A bundle in the store, with a purchase limit: "Available N/M" (M = _maxAvailable, N = M less
// the times bought), and the entry hides for good once it has been bought M times.
// Keys read: "bundle1".."bundle4" (plain store, int: times bought; the delivery counts them).

#include "engine/Container.h"
#include "game/store/BuyBase.h"

namespace bw {

class IKeyValueStore;

class BuyBundle final : public BuyBase {
 public:
  using Dependencies = Deps<IKeyValueStore>;
  explicit BuyBundle(IKeyValueStore& store) : _store(store) {}

  int _maxAvailable = 1;
  UiText* _availableText = nullptr;

  // Reads the count again after a purchase (the delivery has already counted it).
  void BundlePurchased();
  // The limit's text and, when sold out, IsActive false and the entry hidden. Run by the
  // store's template once the entry is made, and after each purchase.
  void RefreshLimit();

 private:
  IKeyValueStore& _store;
};

}  // namespace bw
