// The game killed with SIGKILL at random moments while it plays, and started again on the same
// save each time. After every kill the save must open intact, progress must never go back,
// gold and booster counts never below zero, and a booster purchase never half paid.
//
// Several saves, each new: the long session (tests/scenarios/long_session.script) is killed
// somewhere along its way, then started again on the same save, where it goes as far as the save
// allows (it may stop early on its own, which is fine), and killed again; between the restarts come
// shop visits: with the holdings set just before, the three packs of the booster bar are bought,
// so the gold afterwards must match exactly the packs whose boosters arrived. The kill moments are
// seeded random counts of store writes, so a kill often falls right between two writes.

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app/LongSession.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

#ifndef BW_GAME_PROGRAM
#error "BW_GAME_PROGRAM must name the brickwork program (see tests/scenarios/extra.cmake)"
#endif

namespace bw {
namespace {

// A sanitizer build plays some ten times slower; one save there still shows memory faults in the
// kill-and-restart path, the full count runs in the ordinary build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Saves = 1;
#else
constexpr int Saves = 4;
#endif
// What each save goes through: the session from its start, then restarts of it and shop visits.
enum class Run { FirstSession, Session, Shop };
constexpr Run Schedule[] = {Run::FirstSession, Run::Session, Run::Shop, Run::Session, Run::Shop, Run::Session};
constexpr int StuckChildTimeoutMs = 60000;  // only so a hung game cannot hang the suite
constexpr const char* BoosterKinds[] = {"Fireball", "Paddle",     "Moves",      "Bomb",     "Aim",
                                        "Rocket",   "IronShield", "MultiBalls", "GhostBall"};
constexpr const char* ShopKinds[] = {"Fireball", "Paddle", "Moves"};  // the booster bar's packs
constexpr int ShopGold = 1000;

// The shop visit: the current level's popup from the map, and each pack bought on its bar.
std::string ShopScript() {
  std::string script = "wait 0.5\ntap MapPlay\nwait_for LevelSelectedPlay 5\n";
  for (const char* kind : ShopKinds)
    script +=
        fmt::format("tap BoosterView{}\nwait_for BoostersPurchaseBuy 5\ntap BoostersPurchaseBuy\nwait 0.8\n", kind);
  return script + "quit\n";
}

// Price of each pack, from the shipped economy.
std::map<std::string, int> PackPrices() {
  std::ifstream in(std::filesystem::path(BRICKWORK_SOURCE_DATA_DIR) / "economy.json");
  const nlohmann::json economy = nlohmann::json::parse(in);
  std::map<std::string, int> prices;
  for (const auto& b : economy.at("BoostersEconomy").at("Boosters"))
    prices[b.at("BoosterType").get<std::string>()] = b.at("Price").get<int>();
  return prices;
}

struct RunEnd {
  bool Killed = false;
  int ExitCode = -1;  // when it ended on its own
  int Signal = 0;     // a signal other than our kill
};

// The store's write-ahead log: its size and modification time change with every write.
std::pair<off_t, long long> LogStamp(const std::filesystem::path& save) {
  struct stat st {};
  const std::string wal = (save / SqliteKeyValueStore::FileName).string() + "-wal";
  if (::stat(wal.c_str(), &st) != 0) return {-1, 0};
  return {st.st_size, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// Runs the game on `script` and kills it right after the store's log file has changed `killAfter`
// times (a write landing, so the kill can fall between two writes that belong together), unless
// it ends before. Counting writes rather than time keeps the kill moments the same on a slow
// build.
RunEnd RunAndKill(const std::filesystem::path& save, const std::filesystem::path& script, const char* scene,
                  int killAfter) {
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
    if (::getppid() != parent) ::_exit(126);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::execl(BW_GAME_PROGRAM, BW_GAME_PROGRAM, "--headless", "--save-dir", save.c_str(), "--script", script.c_str(),
            "--scene", scene, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  RunEnd end;
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return end;
  }
  const auto start = std::chrono::steady_clock::now();
  auto stamp = LogStamp(save);
  int writes = 0;
  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(pid, &status, WNOHANG)) == 0) {
    const auto ran = std::chrono::steady_clock::now() - start;
    if (const auto now = LogStamp(save); now != stamp) {
      stamp = now;
      ++writes;
    }
    if (writes >= killAfter) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      end.Killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      if (!end.Killed && WIFEXITED(status)) end.ExitCode = WEXITSTATUS(status);  // ended just then
      return end;
    }
    if (ran > std::chrono::milliseconds(StuckChildTimeoutMs)) break;
  }
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "the game did not end";
    return end;
  }
  if (WIFEXITED(status)) end.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.Signal = WTERMSIG(status);
  return end;
}

std::map<std::string, KeyValueEntry> ByKey(const std::vector<KeyValueEntry>& entries) {
  std::map<std::string, KeyValueEntry> rows;
  for (const KeyValueEntry& e : entries) rows[e.Key] = e;
  return rows;
}

int IntOf(const std::map<std::string, KeyValueEntry>& rows, const std::string& key) {
  auto it = rows.find(key);
  return it == rows.end() ? 0 : it->second.IntValue;
}

// The holdings a shop visit starts from: gold for all three packs, none of them owned.
void PrepareShopVisit(const std::filesystem::path& save) {
  auto opened = SqliteKeyValueStore::Open(save);
  opened.Store->SetInt("Gold", ShopGold);
  for (const char* kind : ShopKinds) opened.Store->SetInt(kind, 0);
}

TEST(SessionCrash, KilledAtRandomTheSaveStaysWholeAndOnlyMovesForward) {
  storetest::StoreTestFolder scripts;
  const std::filesystem::path session = test::LongSessionScriptPath();
  const std::filesystem::path shop = scripts.Path() / "shop.script";
  std::ofstream(shop) << ShopScript();
  const std::map<std::string, int> prices = PackPrices();

  std::mt19937 random(20261223);  // fixed seed: a failure replays the same kill moments
  // The whole session changes the log some 280 times; a restart on the same save seldom gets far
  // (it stops where the save no longer fits the script); a shop visit changes it about 10 times.
  std::uniform_int_distribution<int> firstSessionKill(1, 280);
  std::uniform_int_distribution<int> laterSessionKill(1, 30);
  std::uniform_int_distribution<int> shopKill(1, 10);
  int kills = 0, shopPurchases = 0;
  for (int saveNumber = 0; saveNumber < Saves; ++saveNumber) {
    storetest::StoreTestFolder save;
    test::SaveLongSessionStart(save.Path());
    std::map<std::string, int> progress;  // the highest value seen of each level key and "LastLevel"
    for (int run = 0; run < static_cast<int>(std::size(Schedule)); ++run) {
      const bool shopping = Schedule[run] == Run::Shop;
      const int killAfter = shopping                             ? shopKill(random)
                            : Schedule[run] == Run::FirstSession ? firstSessionKill(random)
                                                                 : laterSessionKill(random);
      SCOPED_TRACE(fmt::format("save {} run {} ({}), killed after {} writes", saveNumber, run,
                               shopping ? "shop visit" : "session", killAfter));
      if (shopping) PrepareShopVisit(save.Path());

      const RunEnd end = RunAndKill(save.Path(), shopping ? shop : session, shopping ? "Map" : "Game", killAfter);
      ASSERT_EQ(end.Signal, 0) << "the game died of signal " << end.Signal;
      // On its own it may only finish (0) or stop at a step the save does not allow (1).
      if (!end.Killed) {
        ASSERT_TRUE(end.ExitCode == 0 || end.ExitCode == 1) << "exit code " << end.ExitCode;
      }
      kills += end.Killed;

      auto opened = SqliteKeyValueStore::Open(save.Path());
      ASSERT_EQ(opened.Status, SqliteKeyValueStore::OpenStatus::Opened) << opened.Message;
      const std::vector<KeyValueEntry> entries = opened.Store->Entries();
      test::ExpectEveryRowInTheIndex(entries);
      const auto rows = ByKey(entries);

      for (const auto& [key, row] : rows) {
        const SavedKey* index = SavedKey::Find(key);
        if (!index || (index->KeyShape != SavedKey::Shape::Number && key != "LastLevel")) continue;
        EXPECT_GE(row.IntValue, progress[key]) << key << " went back";
        progress[key] = std::max(progress[key], row.IntValue);
      }
      for (const auto& [key, highest] : progress) EXPECT_TRUE(rows.count(key)) << key << " disappeared";
      EXPECT_GE(IntOf(rows, "Gold"), 0);
      for (const char* kind : BoosterKinds) EXPECT_GE(IntOf(rows, kind), 0) << kind;

      if (shopping) {
        // Each pack is either not bought (0), bought (3) or bought and taken onto the bar (2);
        // the gold paid is exactly the price of the packs that arrived.
        int paid = 0;
        for (const char* kind : ShopKinds) {
          const int count = IntOf(rows, kind);
          EXPECT_TRUE(count == 0 || count == 2 || count == 3) << kind << " = " << count;
          if (count > 0) {
            paid += prices.at(kind);
            ++shopPurchases;
          }
        }
        EXPECT_EQ(IntOf(rows, "Gold"), ShopGold - paid) << "gold and boosters of a purchase disagree";
      }
    }
  }
  // The kills really landed while the game was playing, and the shop visits bought something.
  EXPECT_GE(kills, Saves * static_cast<int>(std::size(Schedule)) / 2);
  EXPECT_GT(shopPurchases, 0);
}

}  // namespace
}  // namespace bw
