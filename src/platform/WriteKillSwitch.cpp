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
  ~WriteCount() { Log::Info("Store writes this run: {}", Writes); }
};

}  // namespace

void ArmWriteKillSwitch(SqliteKeyValueStore& store) {
  const char* text = std::getenv(std::string(KillAfterWritesVariable).c_str());
  if (!text) return;
  char* end = nullptr;
  const long long killAt = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || killAt <= 0) {
    Log::Warning("{} must be a positive count of store writes; ignored", KillAfterWritesVariable);
    return;
  }
  auto count = std::make_shared<WriteCount>();
  count->KillAt = killAt;
  store.SetWriteListener([count] {
    if (++count->Writes >= count->KillAt) std::raise(SIGKILL);
  });
}

}  // namespace bw
