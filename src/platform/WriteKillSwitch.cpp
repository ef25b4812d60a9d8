/*
 * Keeps one count of durable writes, fed by the store's listener and by CountDurableWrite, and
 * raises SIGKILL when it reaches the limit. Until ArmWriteKillSwitch has set the shared counter,
 * CountDurableWrite does nothing.
 */
#include "platform/WriteKillSwitch.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

struct WriteCount {
  long long KillAt = 0;
  long long Writes = 0;
  // SIGKILL runs no destructors, so a killed run never logs this line.
  ~WriteCount() { Log::Info("Store writes this run: {}", Writes); }
};

std::shared_ptr<WriteCount>& Armed() {
  static std::shared_ptr<WriteCount> count;  // set once, on the frame thread, before any write
  return count;
}

void Count(WriteCount& count) {
  if (++count.Writes >= count.KillAt) std::raise(SIGKILL);
}

}  // namespace

void CountDurableWrite() {
  if (const auto& count = Armed()) Count(*count);
}

void ArmWriteKillSwitch(SqliteKeyValueStore& store) {
  const char* text = std::getenv(std::string(KillAfterWritesVariable).c_str());
  if (!text) return;
  char* end = nullptr;
  const long long killAt = std::strtoll(text, &end, 10);
  // strtoll stops at the first character it can't use: "12x" leaves end at the x and is refused,
  // as is an empty value.
  if (end == text || *end != '\0' || killAt <= 0) {
    Log::Warning("{} must be a positive count of store writes; ignored", KillAfterWritesVariable);
    return;
  }
  auto count = std::make_shared<WriteCount>();
  count->KillAt = killAt;
  Armed() = count;
  store.SetWriteListener([count] { Count(*count); });
}

}  // namespace bw
