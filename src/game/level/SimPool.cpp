/*
 * Spreads simulation runs over forked children and hands the results to the caller in job order.
 * Run forks the workers, each child plays its share and writes one encoded line per run, and the
 * parent reads the pipes in turn and decodes them. A run whose line does not arrive or does not
 * decode is simulated in the parent instead. Job and worker are tied together by index modulo
 * stride, in both the child's loop and the parent's.
 */
#include "game/level/SimPool.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace bw {
namespace {

// One child: the pipe its results come back on, and what has been read of it so far.
struct Worker {
  pid_t Pid = -1;
  int Fd = -1;
  // Bytes read past the last line returned; one read can bring several lines or part of one.
  std::string Pending;
};

// A pipe may accept only part of the text, so this goes on from where the last write ended and
// retries when a signal interrupts it.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The next whole line from the worker's pipe; false at its end (or on a read error).
bool ReadLine(Worker& w, std::string* line) {
  for (;;) {
    if (const auto end = w.Pending.find('\n'); end != std::string::npos) {
      line->assign(w.Pending, 0, end);
      w.Pending.erase(0, end + 1);
      return true;
    }
    char chunk[4096];
    const ssize_t n = ::read(w.Fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // Text left without a newline is dropped, so a line cut off by a dying child is not taken for
    // a result.
    if (n <= 0) return false;
    w.Pending.append(chunk, static_cast<std::size_t>(n));
  }
}

// Closing the pipe comes before the wait, so a child blocked on a full pipe is released rather
// than waited for without end. Resetting both fields makes a second call harmless.
void Retire(Worker& w, bool kill) {
  if (w.Fd >= 0) ::close(w.Fd);
  w.Fd = -1;
  if (w.Pid > 0) {
    if (kill) ::kill(w.Pid, SIGKILL);
    int status = 0;
    while (::waitpid(w.Pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  w.Pid = -1;
}

[[noreturn]] void PlayInChild(std::size_t first, std::size_t count, std::size_t stride, const SimPool::Job& job,
                              int fd) {
  for (std::size_t i = first; i < count; i += stride)
    if (!WriteAll(fd, SimPool::Encode(LevelCommands::Simulate(job(i))) + '\n')) std::_Exit(1);
  std::_Exit(0);  // nothing of the parent's (its buffers, its exit handlers) is run twice
}

// JSON has no NaN and dump() writes it as null, so null is read back as NaN.
double NumberOrNan(const nlohmann::json& v) {
  return v.is_number() ? v.get<double>() : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

std::string SimPool::Encode(const Result& r) {
  // Decode reads these fields by position, so order and count must change in both places together.
  const nlohmann::json j =
      nlohmann::json::array({r.Level, r.Seed, static_cast<int>(r.Result), static_cast<int>(r.Fail), r.Score, r.Stars,
                             r.SavedStars, r.MovesLeft, r.BricksLeft, r.TimeGameplay, r.PaddleHits, r.SafeAreaRescues,
                             r.GameSeconds, r.WallTimeout, r.Error});
  // Without an indent, and with newlines inside strings escaped, the text stays on one line.
  // Invalid UTF-8 is replaced instead of throwing.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool SimPool::Decode(const std::string& line, Result* out) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_array() || j.size() != 15) return false;
  try {
    Result r;
    r.Level = j[0].get<int>();
    r.Seed = j[1].get<std::uint64_t>();
    const int outcome = j[2].get<int>();
    // Relies on Won and Error being the lowest and highest outcomes; one added outside them would
    // be refused. The FailType test below works the same way.
    if (outcome < static_cast<int>(LevelCommands::Outcome::Won) ||
        outcome > static_cast<int>(LevelCommands::Outcome::Error))
      return false;
    r.Result = static_cast<LevelCommands::Outcome>(outcome);
    const int fail = j[3].get<int>();
    if (fail < static_cast<int>(FailType::OutOfMoves) || fail > static_cast<int>(FailType::OutOfBalls)) return false;
    r.Fail = static_cast<FailType>(fail);
    r.Score = j[4].get<int>();
    r.Stars = j[5].get<int>();
    r.SavedStars = j[6].get<int>();
    r.MovesLeft = j[7].get<int>();
    r.BricksLeft = j[8].get<int>();
    r.TimeGameplay = static_cast<float>(NumberOrNan(j[9]));
    r.PaddleHits = j[10].get<int>();
    r.SafeAreaRescues = j[11].get<int>();
    r.GameSeconds = NumberOrNan(j[12]);
    r.WallTimeout = j[13].get<bool>();
    r.Error = j[14].get<std::string>();
    *out = std::move(r);
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

int SimPool::DefaultWorkers(std::size_t jobs) {
  // The cores this process may run on (a `taskset` or a container's limit counts).
  int cores = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
  if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
  cores = std::clamp(cores, 1, 64);
  // With 8 cores, 100 jobs give 8 workers and 3 jobs give 3; no jobs still gives 1.
  return static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(jobs, static_cast<std::size_t>(cores))));
}

void SimPool::Run(std::size_t count, int workers, const Job& job, const Take& take) {
  // No more workers than jobs. With 10 jobs and 3 workers, the second child plays jobs 1, 4 and 7.
  const std::size_t stride = std::min<std::size_t>(count, static_cast<std::size_t>(std::max(workers, 1)));
  if (stride <= 1) {
    for (std::size_t i = 0; i < count; ++i)
      if (!take(i, LevelCommands::Simulate(job(i)))) return;
    return;
  }

  std::fflush(nullptr);  // what the parent printed is not printed again by each child
  std::vector<Worker> pool(stride);
  for (std::size_t w = 0; w < stride; ++w) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      Log::Error("cannot start sim worker {} ({}): its runs are played here", w + 1, std::strerror(errno));
      // The slot keeps Fd at -1, which sends its jobs to the parent in the loop below.
      continue;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      // Read ends inherited from earlier workers are closed, so that only the parent holds them
      // and closing them there really breaks the pipe.
      for (std::size_t v = 0; v < w; ++v)
        if (pool[v].Fd >= 0) ::close(pool[v].Fd);
      PlayInChild(w, count, stride, job, fds[1]);
    }
    ::close(fds[1]);
    // The parent has dropped its write end by now; while it held one, reading would never reach
    // the end of the pipe after the child exits.
    if (pid < 0) {
      Log::Error("cannot start sim worker {} ({}): its runs are played here", w + 1, std::strerror(errno));
      ::close(fds[0]);
      continue;
    }
    pool[w].Pid = pid;
    pool[w].Fd = fds[0];
  }

  bool stopped = false;
  std::string line;
  for (std::size_t i = 0; i < count && !stopped; ++i) {
    // Each child plays its jobs in ascending order, so the next line in this pipe belongs to run
    // i.
    Worker& w = pool[i % stride];
    Result r;
    bool have = false;
    if (w.Fd >= 0) {
      have = ReadLine(w, &line) && Decode(line, &r);
      if (!have) {
        Log::Error("sim worker {} stopped before run {} was done: its runs are played here", i % stride + 1, i + 1);
        // After one bad or missing line the later ones can't be matched to runs, so the worker is
        // ended and the rest of its share is played here.
        Retire(w, true);
      }
    }
    if (!have) r = LevelCommands::Simulate(job(i));
    stopped = !take(i, r);
  }
  // After a full batch the children are waited for; after a stop they are killed, since they may
  // still be playing.
  for (Worker& w : pool) Retire(w, stopped);
}

std::vector<SimPool::Result> SimPool::RunAll(const std::vector<Options>& jobs, int workers) {
  std::vector<Result> results(jobs.size());
  Run(
      jobs.size(), workers, [&jobs](std::size_t i) { return jobs[i]; },
      [&results](std::size_t i, const Result& r) {
        if (r.Result == LevelCommands::Outcome::Error) Log::Error("level {}: {}", r.Level, r.Error);
        // An error result is kept as well, so the results line up with the jobs.
        results[i] = r;
        return true;
      });
  return results;
}

}  // namespace bw
