#pragma once
// Several writes to the player's store that land together or not at all:
//
//   KeyValueBatch batch(store);
//   gold.SetGold(gold.Gold().Value() - price);
//   boosters.AddReduceBooster(kind, amount);
//   if (!batch.Commit()) { /* nothing of it was kept: reload what is shown */ }
//
// Leaving the scope without Commit() rolls the writes back. A batch belongs to the thread
// that opened it; other threads' store calls wait until it ends.

#include "platform/IKeyValueStore.h"

namespace bw {

class KeyValueBatch final {
 public:
  explicit KeyValueBatch(IKeyValueStore& store) : _store(store), _open(store.BeginBatch()) {}
  ~KeyValueBatch() {
    if (_open) _store.RollbackBatch();
  }
  KeyValueBatch(const KeyValueBatch&) = delete;
  KeyValueBatch& operator=(const KeyValueBatch&) = delete;

  // True when every write of the batch is on disk. False when the batch could not be started
  // (its writes were then made one by one) or was rolled back.
  bool Commit() {
    if (!_open) return false;
    _open = false;
    return _store.CommitBatch();
  }

 private:
  IKeyValueStore& _store;
  bool _open;
};

}  // namespace bw
