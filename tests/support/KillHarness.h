#pragma once
// The kill harness: the real game program played on a script, killed with SIGKILL right after a
// seeded count of its store writes, started again on the same save, and the save checked after
// every run. A feature proves "never lost, never doubled" by giving the harness its scripts
// (steps), what each save starts with, and what must hold after each run; the harness adds the
// checks every save must pass (see RunKillPlan). docs/reliability.md shows how to write one.
//
// The kill comes from the game itself (BRICKWORK_KILL_AFTER_WRITES, platform/WriteKillSwitch.h),
// so a count replays the same kill on any build: a failure names the save, the step and the
// count, and the command line that replays it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IKeyValueStore.h"
#include "platform/KeyValueEntry.h"

namespace bw::test {

// A save as the game would find it after a run: every row by key.
class SaveState final {
 public:
  SaveState() = default;
  explicit SaveState(const std::vector<KeyValueEntry>& rows);

  bool Has(std::string_view key) const { return _rows.find(key) != _rows.end(); }
  // The stored value, or `missing` when the key is absent (or holds another type).
  int32_t Int(std::string_view key, int32_t missing = 0) const;
  std::string Text(std::string_view key, std::string_view missing = "") const;
  float Float(std::string_view key, float missing = 0.0f) const;
  const std::map<std::string, KeyValueEntry, std::less<>>& Rows() const { return _rows; }

 private:
  std::map<std::string, KeyValueEntry, std::less<>> _rows;
};

// How one run of the game ended.
struct KillRun {
  int Save = 0;       // which save of the plan (from 0)
  int Step = 0;       // which step of the plan (from 0)
  int KillAfter = 0;  // the game was to kill itself right after this many store writes
  bool Killed = false;
  int ExitCode = -1;              // when it ended on its own
  int Signal = 0;                 // when a signal other than the kill ended it
  int Writes = -1;                // store writes it made when it ended on its own (-1: unknown)
  std::string LogTail;            // the last lines the game wrote to stderr
  std::filesystem::path SaveDir;  // the save folder (for files beside the store, during Check)
};

// One run of the game on a save.
struct KillStep {
  std::string Name;
  std::string Script;                   // the script's text (the runner's commands, see README)
  std::string Scene = "Game";           // --scene
  std::vector<std::string> Options;     // more options, e.g. {"--offline", "--ads", "fill"}
  int MaxWrites = 30;                   // killed after 1..MaxWrites store writes, drawn from the seed
  std::vector<int> ExitCodes = {0, 1};  // what the game may end with on its own (1: a step the save does not allow)
  // Sets up the save before the run (the store is closed again before the game starts).
  std::function<void(IKeyValueStore&)> Prepare;
  // What must hold after this step's run: the save before and after it, and how it ended.
  std::function<void(const SaveState& before, const SaveState& after, const KillRun&)> Check;
};

struct KillPlan {
  std::uint32_t Seed = 1;                        // the kill counts; the same seed replays the same kills
  int Saves = 1;                                 // new saves, each taken through every step in order
  std::function<void(IKeyValueStore&)> NewSave;  // what a new save holds before its first step
  std::vector<KillStep> Steps;
  // Checked after every run of every step, after the step's own Check.
  std::function<void(const SaveState& before, const SaveState& after, const KillRun&)> Invariant;
};

struct KillReport {
  std::vector<KillRun> Runs;
  int Kills() const;
};

// Runs the plan. After every run, whatever ended it, these hold or the test fails:
// - the game died of no signal but the kill, or ended on its own with one of the step's codes;
// - the save opens as it is (neither damaged nor read-only) and every row is a key of the index
//   of saved keys, of its type and text form;
// - no level result and not "LastLevel" ever goes back or disappears;
// - "Gold" and every booster count are never below 0.
// A fatal failure stops the plan at that run.
KillReport RunKillPlan(const KillPlan& plan);

// Runs `step` once on the save in `save` without a kill (its Prepare first) and returns how it
// ended, with its count of store writes: the way to size MaxWrites.
KillRun CountWrites(const std::filesystem::path& save, const KillStep& step);

}  // namespace bw::test
