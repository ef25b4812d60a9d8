#pragma once
// Many autoplay runs at once, on child processes: a level run uses the game's process-wide
// instances, so two runs cannot share a process at the same time. Each child plays every
// `workers`-th job and sends its results back over a pipe; the caller gets them in job order,
// each as soon as it and every job before it are in, so a long batch prints as it goes and the
// output is the same whatever the number of workers.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "game/level/LevelCommands.h"

namespace bw {

class SimPool final {
 public:
  using Options = LevelCommands::SimOptions;
  using Result = LevelCommands::SimResult;
  // Handed each result in job order; returning false stops the batch (the jobs still running
  // are abandoned and their children ended).
  using Take = std::function<bool(std::size_t index, const Result& result)>;

  using Job = std::function<Options(std::size_t index)>;

  // Plays job(0) ... job(count - 1). workers <= 1 (or a single job): the runs happen here, one
  // after another. A child that dies or cannot be started costs nothing but time: its jobs are
  // then played here.
  static void Run(std::size_t count, int workers, const Job& job, const Take& take);
  static std::vector<Result> RunAll(const std::vector<Options>& jobs, int workers);

  // The number of workers worth starting for `jobs` runs on this machine (one per core, at most
  // one per job, at least 1).
  static int DefaultWorkers(std::size_t jobs);

  // A result as one line of text and back, every field kept exactly (what a child sends).
  static std::string Encode(const Result& result);
  static bool Decode(const std::string& line, Result* result);
};

}  // namespace bw
