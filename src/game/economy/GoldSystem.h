#pragma once
// The gold wallet kept in the plain key-value store under "Gold". One instance for the whole
// run, bound in the project container.

#include "engine/Container.h"
#include "engine/Observable.h"
#include "engine/Subscription.h"
#include "game/economy/IGoldSystem.h"
#include "platform/IKeyValueStore.h"

namespace bw {

class GoldSystem final : public IGoldSystem {
 public:
  using Dependencies = Deps<IKeyValueStore>;
  // `store` is not owned and must outlive the wallet. Loads the stored amount.
  explicit GoldSystem(IKeyValueStore& store);
  ~GoldSystem() override;
  GoldSystem(const GoldSystem&) = delete;
  GoldSystem& operator=(const GoldSystem&) = delete;

  Observable<int>& Gold() override { return _gold; }
  void SetGold(int amount) override;
  void Init() override;

 private:
  void OnGoldChange(int value);

  IKeyValueStore& _store;
  Observable<int> _gold{0};
  Subscription _goldSubscription;
  bool _loading = false;  // true while Init sets the stored value: nothing to write back
};

}  // namespace bw
