// The game killed with SIGKILL at random moments while it plays, and started again on the same
// save each time. After every kill the save must open intact, progress must never go back,
// gold and booster counts never below zero, and a booster purchase never half paid.
//
// Several saves, each new: the long session (tests/scenarios/long_session.script) is killed
// somewhere along its way, then started again on the same save, where it goes as far as the save
// allows (it may stop early on its own, which is fine), and killed again; last comes a shop visit:
// with the holdings set just before it, the three packs of the booster bar are bought, so the gold
// afterwards must match exactly the packs whose boosters arrived.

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

constexpr int Saves = 8;
constexpr int RunsPerSave = 3;              // session, session again, shop visit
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

// When to kill: after a time, or right after the store's log file has changed that many times
// (a write landing; killing then catches the game between two writes that belong together).
struct KillMoment {
  std::chrono::milliseconds After{StuckChildTimeoutMs};
  int AfterWrites = 0;  // 0: by time only
};

// The store's write-ahead log: its size and modification time change with every write.
std::pair<off_t, long long> LogStamp(const std::filesystem::path& save) {
  struct stat st {};
  const std::string wal = (save / SqliteKeyValueStore::FileName).string() + "-wal";
  if (::stat(wal.c_str(), &st) != 0) return {-1, 0};
  return {st.st_size, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// Runs the game on `script` and kills it at `moment`, unless it ends before.
RunEnd RunAndKill(const std::filesystem::path& save, const std::filesystem::path& script, const char* scene,
                  KillMoment moment) {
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
    if (moment.AfterWrites > 0) {
      if (const auto now = LogStamp(save); now != stamp) {
        stamp = now;
        ++writes;
      }
    }
    const bool due = moment.AfterWrites > 0 ? writes >= moment.AfterWrites : ran >= moment.After;
    if (due) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      end.Killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      if (!end.Killed && WIFEXITED(status)) end.ExitCode = WEXITSTATUS(status);  // ended just then
      return end;
    }
    if (ran > std::chrono::milliseconds(StuckChildTimeoutMs)) break;
    // Watching for writes needs a close look; waiting for a time does not.
    if (moment.AfterWrites == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
  std::uniform_int_distribution<int> sessionKillMs(50, 800);
  std::uniform_int_distribution<int> shopKillWrites(1, 10);
  int kills = 0, shopPurchases = 0, highestLevel = 0;
  for (int saveNumber = 0; saveNumber < Saves; ++saveNumber) {
    storetest::StoreTestFolder save;
    test::SaveLongSessionStart(save.Path());
    std::map<std::string, int> progress;  // the highest value seen of each level key and "LastLevel"
    for (int run = 0; run < RunsPerSave; ++run) {
      const bool shopping = run == RunsPerSave - 1;
      KillMoment moment;
      if (shopping)
        moment.AfterWrites = shopKillWrites(random);
      else
        moment.After = std::chrono::milliseconds(sessionKillMs(random));
      SCOPED_TRACE(
          shopping ? fmt::format("save {}: shop visit killed after {} writes", saveNumber, moment.AfterWrites)
                   : fmt::format("save {} run {}: session killed after {} ms", saveNumber, run, moment.After.count()));
      if (shopping) PrepareShopVisit(save.Path());

      const RunEnd end = RunAndKill(save.Path(), shopping ? shop : session, shopping ? "Map" : "Game", moment);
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
      highestLevel = std::max(highestLevel, IntOf(rows, "LastLevel"));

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
  EXPECT_GE(kills, Saves * RunsPerSave / 2);
  EXPECT_GT(shopPurchases, 0);
  EXPECT_GE(highestLevel, 3);
}

}  // namespace
}  // namespace bw
