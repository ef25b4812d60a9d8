#pragma once
// A testing aid for crash tests of the whole game: with BRICKWORK_KILL_AFTER_WRITES=N in the
// environment the process kills itself with SIGKILL right after its Nth store write has landed
// on disk. Only writes change the save, so a kill at any other moment leaves the save exactly as
// a kill right after the write before it; counting writes reaches every state a kill can leave,
// and the same N replays the same kill on any build, however fast it runs.
//
// When the variable is set, a run that ends before the Nth write logs how many it made
// ("Store writes this run: 41"), so a test can size its kill counts.

#include <string_view>

namespace bw {

class SqliteKeyValueStore;

inline constexpr std::string_view KillAfterWritesVariable = "BRICKWORK_KILL_AFTER_WRITES";

// Arms `store` from the environment; does nothing when the variable is unset. A value that is
// not a positive count is logged and ignored.
void ArmWriteKillSwitch(SqliteKeyValueStore& store);

// Counts a write that landed in a durable file of the game's other than the store (the sandbox
// store's orders) toward the same count, so a kill can also fall right after it. Does nothing
// unless the switch is armed.
void CountDurableWrite();

}  // namespace bw
