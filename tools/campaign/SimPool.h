#pragma once
// Many autoplay runs at once: each worker is a child process (a level run uses the game's
// process-wide instances, so runs cannot share a process at the same time). Results come back
// in the order of the jobs.

#include <vector>

#include "game/level/LevelCommands.h"

namespace bw::campaign {

struct SimJob {
  LevelCommands::SimOptions Options;
};

// workers >= 1; with 1 the runs happen in this process.
std::vector<LevelCommands::SimResult> RunSims(const std::vector<SimJob>& jobs, int workers);

}  // namespace bw::campaign
