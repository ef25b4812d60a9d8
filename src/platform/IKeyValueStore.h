#pragma once
// The player's persistent key-value store (settings, progress, counters).
//
// A key holds one value of one type at a time: setting it with another type replaces the
// old value, and reading it as a type it does not hold gives the caller's default.
// Every setter is durable once it returns true. On a failed write it returns false and
// logs one line; the game may ignore the result, the old value is then still in place.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KeyValueEntry.h"

namespace bw {

class IKeyValueStore {
 public:
  virtual ~IKeyValueStore() = default;

  virtual int32_t GetInt(std::string_view key, int32_t def = 0) = 0;
  virtual bool SetInt(std::string_view key, int32_t value) = 0;

  virtual std::string GetString(std::string_view key, std::string_view def = "") = 0;
  virtual bool SetString(std::string_view key, std::string_view value) = 0;

  virtual float GetFloat(std::string_view key, float def = 0.0f) = 0;
  virtual bool SetFloat(std::string_view key, float value) = 0;

  virtual bool HasKey(std::string_view key) = 0;     // of any type
  virtual bool DeleteKey(std::string_view key) = 0;  // true also when the key was absent
  virtual bool DeleteAll() = 0;

  // Every stored key with its value, sorted by key (byte order); used to dump the store.
  virtual std::vector<KeyValueEntry> Entries() = 0;

  // Writes that must land together (gold paid and boosters given) go between BeginBatch and
  // CommitBatch: they reach the disk all at once or not at all, also when the game is killed
  // in between. Reads inside a batch see its writes. Batches nest; only the outermost commit
  // writes. A write that fails inside a batch makes the whole batch roll back.
  // Use KeyValueBatch (platform/KeyValueBatch.h) rather than these three.
  virtual bool BeginBatch() = 0;   // false: no batch was started (logged); writes go one by one
  virtual bool CommitBatch() = 0;  // false: nothing written since BeginBatch was kept (logged)
  virtual void RollbackBatch() = 0;
};

}  // namespace bw
