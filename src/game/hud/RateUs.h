#pragma once
// An older scene piece of the rating prompt with one action: Rateus() stores the choice
// ("rateus" = 1) and opens the game's store page, without a popup.

#include "engine/Component.h"
#include "engine/Container.h"

namespace bw {

class IKeyValueStore;
class IStorePageOpener;
class Resources;

class RateUs final : public Component {
 public:
  // store is not owned and must outlive the component; resources and opener may be null.
  RateUs(IKeyValueStore& store, const Resources* resources, IStorePageOpener* opener)
      : _store(store), _resources(resources), _opener(opener) {}

  void Rateus();

 private:
  IKeyValueStore& _store;
  const Resources* _resources;
  IStorePageOpener* _opener;
};

}  // namespace bw
