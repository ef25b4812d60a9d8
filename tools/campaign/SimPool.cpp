/*
 * Deals the jobs out to forked children, each of which writes its results as text lines to a
 * scratch file of its own. The parent waits for the children, reads the files back and puts each
 * result at the job index its line begins with. Jobs with no line, whether a child died or was
 * never started, are run in the parent at the end.
 */
#include "SimPool.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "engine/Log.h"

namespace bw::campaign {
namespace {

using Result = LevelCommands::SimResult;
using Outcome = LevelCommands::Outcome;

std::string Line(std::size_t index, const Result& r) {
  return fmt::format("{} {} {} {} {} {} {} {} {} {} {}\n", index, static_cast<int>(r.Result), static_cast<int>(r.Fail),
                     r.Score, r.SavedStars, r.Stars, r.MovesLeft, r.BricksLeft, r.PaddleHits, r.SafeAreaRescues,
                     r.GameSeconds);
}

}  // namespace

std::vector<Result> RunSims(const std::vector<SimJob>& jobs, int workers) {
  std::vector<Result> results(jobs.size());
  if (workers <= 1 || jobs.size() < 2) {
    for (std::size_t i = 0; i < jobs.size(); ++i) results[i] = LevelCommands::Simulate(jobs[i].Options);
    return results;
  }
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / fmt::format("brickwork-campaign-{}", ::getpid());
  std::filesystem::create_directories(scratch);
  // Output still buffered at the fork would be copied into each child and could come out twice.
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (int w = 0; w < workers; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::ofstream out(scratch / fmt::format("{}.txt", w));
      // Worker 1 of 4 takes jobs 1, 5, 9 and so on, which spreads neighbouring levels over the
      // workers.
      for (std::size_t i = static_cast<std::size_t>(w); i < jobs.size(); i += static_cast<std::size_t>(workers)) {
        const Result r = LevelCommands::Simulate(jobs[i].Options);
        // The result line carries no error text, so it is logged here or lost to the parent.
        if (r.Result == Outcome::Error) Log::Error("level {}: {}", r.Level, r.Error);
        out << Line(i, r);
      }
      out.flush();
      // Ends the child without running exit handlers or static destructors inherited from the
      // parent. The stream's destructor does not run either, hence the flush above.
      std::_Exit(0);
    }
    if (pid < 0) {
      Log::Error("cannot start a sim worker; running the rest here");
      break;
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  std::vector<char> done(jobs.size(), 0);
  for (std::size_t w = 0; w < children.size(); ++w) {
    std::ifstream in(scratch / fmt::format("{}.txt", w));
    std::size_t index = 0;
    int outcome = 0, fail = 0;
    Result r;
    while (in >> index >> outcome >> fail >> r.Score >> r.SavedStars >> r.Stars >> r.MovesLeft >> r.BricksLeft >>
           r.PaddleHits >> r.SafeAreaRescues >> r.GameSeconds) {
      if (index >= jobs.size()) continue;
      r.Result = static_cast<Outcome>(outcome);
      r.Fail = static_cast<FailType>(fail);
      // Level and seed are not in the line; the job supplies them.
      r.Level = jobs[index].Options.Level;
      r.Seed = jobs[index].Options.Seed;
      results[index] = r;
      done[index] = 1;
    }
  }
  std::filesystem::remove_all(scratch);
  // Anything a worker did not report (it died) is run here, so no level is skipped silently.
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (!done[i]) results[i] = LevelCommands::Simulate(jobs[i].Options);
  return results;
}

}  // namespace bw::campaign
