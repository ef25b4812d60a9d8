// Kills a writer process at random moments and checks that the player store on disk is
// intact and holds every value whose write had been acknowledged.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <sstream>
#include <thread>

#include "StoreTestFolder.h"
#include "platform/SqliteKeyValueStore.h"

#ifndef BW_KV_CRASH_CHILD
#error "BW_KV_CRASH_CHILD must name the kv_crash_child program (see tests/platform_child/extra.cmake)"
#endif

namespace bw {
namespace {

using storetest::StoreTestFolder;

constexpr int Rounds = 50;
constexpr int StuckChildTimeoutMs = 30000;  // only so a broken child cannot hang the suite

// Same rule as the child's.
std::string TextFor(int32_t n) {
  const size_t filler = n % 7 == 0 ? 5000 : static_cast<size_t>(n % 300);
  return fmt::format("{:010}", n) + std::string(filler, 'x');
}

struct Acknowledged {
  int32_t Int = 0;
  int32_t Text = 0;
  int32_t Float = 0;
  int32_t Batch = 0;
  int Count = 0;  // acknowledgements read in this run
};

// Starts the child on `folder`, waits for `acksBeforeKill` acknowledgements, sleeps
// `extraMicros`, kills it and returns everything it acknowledged.
// With `batches` the child writes its batches of three values instead.
Acknowledged RunAndKill(const std::filesystem::path& folder, int acksBeforeKill, int extraMicros,
                        bool batches = false) {
  Acknowledged acked;
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return acked;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
    if (::getppid() != parent) ::_exit(126);
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    if (batches)
      ::execl(BW_KV_CRASH_CHILD, BW_KV_CRASH_CHILD, folder.c_str(), "batch", static_cast<char*>(nullptr));
    else
      ::execl(BW_KV_CRASH_CHILD, BW_KV_CRASH_CHILD, folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    ADD_FAILURE() << "fork failed";
    return acked;
  }

  std::string pending;
  auto consume = [&](const char* data, size_t size) {
    pending.append(data, size);
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      std::istringstream line(pending.substr(0, end));
      pending.erase(0, end + 1);
      char type = 0;
      int32_t n = 0;
      line >> type >> n;
      ++acked.Count;
      if (type == 'I')
        acked.Int = n;
      else if (type == 'T')
        acked.Text = n;
      else if (type == 'F')
        acked.Float = n;
      else if (type == 'B')
        acked.Batch = n;
      else
        ADD_FAILURE() << "unexpected line from child: " << type << " " << n;
    }
  };

  char buffer[4096];
  bool eof = false;
  while (!eof && acked.Count < acksBeforeKill) {
    pollfd pfd{fds[0], POLLIN, 0};
    if (::poll(&pfd, 1, StuckChildTimeoutMs) <= 0) {
      ADD_FAILURE() << "child stopped acknowledging writes";
      break;
    }
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0)
      eof = true;
    else
      consume(buffer, static_cast<size_t>(n));
  }
  std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
  ::kill(pid, SIGKILL);
  // Whatever the child wrote before it died is still in the pipe.
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) consume(buffer, static_cast<size_t>(n));
  ::close(fds[0]);

  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "child ended on its own, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_TRUE(pending.empty()) << "torn acknowledgement: " << pending;
  return acked;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
      verdict.clear();
      while (sqlite3_step(stmt) == SQLITE_ROW) verdict += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return verdict;
}

TEST(KeyValueCrashTest, KilledWriterLeavesAnIntactFileWithEveryAcknowledgedValue) {
  StoreTestFolder folder;
  const auto file = folder.Path() / SqliteKeyValueStore::FileName;
  std::mt19937 random(20240611);  // fixed seed: a failure replays the same kill points
  std::uniform_int_distribution<int> acksBeforeKill(0, 24);
  std::uniform_int_distribution<int> extraMicros(0, 4000);

  Acknowledged acked;  // the highest value acknowledged so far, over all runs
  int32_t storedInt = 0, storedText = 0, storedFloat = 0;
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    const Acknowledged run = RunAndKill(folder.Path(), acksBeforeKill(random), extraMicros(random));
    acked.Int = std::max(acked.Int, run.Int);
    acked.Text = std::max(acked.Text, run.Text);
    acked.Float = std::max(acked.Float, run.Float);
    acked.Count += run.Count;
    if (!std::filesystem::exists(file)) continue;  // killed before it created the file

    ASSERT_EQ(IntegrityCheck(file), "ok");
    auto opened = SqliteKeyValueStore::Open(folder.Path());
    ASSERT_EQ(opened.Status, SqliteKeyValueStore::OpenStatus::Opened) << opened.Message;
    auto& store = *opened.Store;

    const int32_t nowInt = store.GetInt("crash.int", -1);
    const std::string text = store.GetString("crash.text", "");
    const int32_t nowText = text.empty() ? 0 : std::atoi(text.substr(0, 10).c_str());
    const float floatValue = store.GetFloat("crash.float", 0.0f);
    const auto nowFloat = static_cast<int32_t>(floatValue);
    if (acked.Int > 0) {
      ASSERT_GE(nowInt, acked.Int);
    }
    ASSERT_GE(nowText, acked.Text);
    ASSERT_GE(nowFloat, acked.Float);
    if (!text.empty()) {
      ASSERT_EQ(text, TextFor(nowText));  // whole, never a mix of two writes
    }
    ASSERT_EQ(floatValue, static_cast<float>(nowFloat));
    // What a reopen once showed is never lost later either.
    ASSERT_GE(std::max(nowInt, 0), storedInt);
    ASSERT_GE(nowText, storedText);
    ASSERT_GE(nowFloat, storedFloat);
    storedInt = std::max(nowInt, 0);
    storedText = nowText;
    storedFloat = nowFloat;
    EXPECT_LE(store.Entries().size(), 3u);
  }
  EXPECT_GT(acked.Count, Rounds);  // the kills really landed in the middle of writing
}

TEST(KeyValueCrashTest, AKilledBatchLeavesAllOfItsValuesOrNone) {
  StoreTestFolder folder;
  std::mt19937 random(20261223);  // fixed seed: a failure replays the same kill points
  std::uniform_int_distribution<int> acksBeforeKill(0, 12);
  std::uniform_int_distribution<int> extraMicros(0, 4000);

  int32_t acked = 0, seen = 0;
  int acknowledgements = 0;
  for (int round = 0; round < Rounds / 2; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    const Acknowledged run = RunAndKill(folder.Path(), acksBeforeKill(random), extraMicros(random), /*batches=*/true);
    acked = std::max(acked, run.Batch);
    acknowledgements += run.Count;
    auto opened = SqliteKeyValueStore::Open(folder.Path());
    ASSERT_EQ(opened.Status, SqliteKeyValueStore::OpenStatus::Opened) << opened.Message;
    auto& store = *opened.Store;
    const int32_t a = store.GetInt("batch.a");
    const int32_t b = store.GetInt("batch.b");
    const std::string text = store.GetString("batch.text");
    ASSERT_EQ(a, b) << "half a batch on disk";
    ASSERT_EQ(text, a == 0 ? std::string() : TextFor(a)) << "half a batch on disk";
    ASSERT_GE(a, acked) << "a committed batch was lost";
    ASSERT_GE(a, seen);
    seen = a;
  }
  EXPECT_GT(acknowledgements, Rounds / 2);  // the kills really landed in the middle of writing
}

}  // namespace
}  // namespace bw
