// What the player store keeps of a save that is damaged, empty or read-only: every value the
// file still holds, and one line saying what happened.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "StoreTestFolder.h"
#include "engine/Log.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StorePageRecovery.h"

namespace bw {
namespace {

using storetest::ReadBytes;
using storetest::StoreTestFolder;
using storetest::WriteBytes;
using OpenStatus = SqliteKeyValueStore::OpenStatus;

// What a player's save holds after a few levels: 17 values of the three types, one of them a
// text long enough to spill onto overflow pages.
void FillSave(IKeyValueStore& store) {
  for (int level = 1; level <= 12; ++level) ASSERT_TRUE(store.SetInt(std::to_string(level), level % 3 + 2));
  ASSERT_TRUE(store.SetInt("Gold", 1250));
  ASSERT_TRUE(store.SetInt("LastLevel", 13));
  ASSERT_TRUE(store.SetString("bonusday", "2026-12-23T09:30:00+00:00"));
  ASSERT_TRUE(store.SetString("Tasks", std::string(9000, 't')));
  ASSERT_TRUE(store.SetFloat("Camera", 4.5f));
}

void ExpectSave(IKeyValueStore& store) {
  for (int level = 1; level <= 12; ++level) EXPECT_EQ(store.GetInt(std::to_string(level)), level % 3 + 2) << level;
  EXPECT_EQ(store.GetInt("Gold"), 1250);
  EXPECT_EQ(store.GetInt("LastLevel"), 13);
  EXPECT_EQ(store.GetString("bonusday"), "2026-12-23T09:30:00+00:00");
  EXPECT_EQ(store.GetString("Tasks"), std::string(9000, 't'));
  EXPECT_EQ(store.GetFloat("Camera"), 4.5f);
  EXPECT_EQ(store.Entries().size(), 17u);
}

int TablePage(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'kv'", -1, &stmt, nullptr);
  const int page = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return page;
}

TEST(KeyValueRecovery, DamageAtTheStartOfTheTablePageLosesNoValue) {
  StoreTestFolder folder;
  const auto file = folder.Path() / SqliteKeyValueStore::FileName;
  { FillSave(*SqliteKeyValueStore::Open(folder.Path()).Store); }  // closed: the log is folded in
  const int page = TablePage(file);
  ASSERT_GT(page, 1);
  std::string bytes = ReadBytes(file);
  for (int i = 0; i < 100; ++i) bytes[static_cast<std::size_t>((page - 1) * 4096 + i)] = static_cast<char>(0xa5 ^ i);
  WriteBytes(file, bytes);

  Log::ScopedCapture log;
  auto opened = SqliteKeyValueStore::Open(folder.Path());
  ASSERT_EQ(opened.Status, OpenStatus::RecoveredCorrupt) << opened.Message;
  ExpectSave(*opened.Store);
  EXPECT_TRUE(log.Contains("kept 17 values that could still be read from the damaged file (17 from its pages)"));
}

TEST(KeyValueRecovery, AnEmptyFileStartsANewStoreAndSaysSo) {
  StoreTestFolder folder;
  WriteBytes(folder.Path() / SqliteKeyValueStore::FileName, "");
  {
    Log::ScopedCapture log;
    auto opened = SqliteKeyValueStore::Open(folder.Path());
    EXPECT_EQ(opened.Status, OpenStatus::Opened);
    EXPECT_TRUE(log.Contains("was an empty file (0 bytes)"));
    ASSERT_TRUE(opened.Store->SetInt("Gold", 5));
  }
  Log::ScopedCapture again;  // a new store is not empty any more
  EXPECT_EQ(SqliteKeyValueStore::Open(folder.Path()).Store->GetInt("Gold"), 5);
  EXPECT_FALSE(again.Contains("empty file"));
}

// The newest values live in the log until it is folded into the file: the pages read straight
// from the bytes take its committed frames over the file's, and stop at a torn frame.
TEST(KeyValueRecovery, PagesComeFromTheLogUpToItsLastCommit) {
  StoreTestFolder folder;
  const auto file = folder.Path() / SqliteKeyValueStore::FileName;
  auto store = SqliteKeyValueStore::Open(folder.Path()).Store;  // kept open: the log stays
  FillSave(*store);
  ASSERT_TRUE(store->SetInt("Gold", 7000));
  const std::string db = ReadBytes(file);
  const std::string wal = ReadBytes(file.string() + "-wal");
  ASSERT_FALSE(wal.empty());

  auto gold = [](const std::vector<KeyValueEntry>& rows) {
    for (const KeyValueEntry& row : rows)
      if (row.Key == "Gold") return row.IntValue;
    return -1;
  };
  const std::vector<KeyValueEntry> rows = RecoverStoreRows(db, wal);
  EXPECT_EQ(rows.size(), 17u);
  EXPECT_EQ(gold(rows), 7000);
  // The last write torn off half way: the commit before it stands.
  EXPECT_EQ(gold(RecoverStoreRows(db, wal.substr(0, wal.size() - 100))), 1250);
  EXPECT_TRUE(RecoverStoreRows("", "").empty());
}

// A save that can only be read (a read-only folder or file) is played with, in memory, and one
// line says nothing will be saved. Checked by a child process that is not root, for whom the
// permissions hold.
TEST(KeyValueRecovery, AReadOnlySaveIsPlayedWithAndNeverWritten) {
  StoreTestFolder folder;
  const auto save = folder.Path() / "save";
  const auto file = save / SqliteKeyValueStore::FileName;
  { FillSave(*SqliteKeyValueStore::Open(save).Store); }
  const std::string before = ReadBytes(file);
  ::chmod(folder.Path().c_str(), 0755);

  for (const bool folderToo : {false, true}) {
    SCOPED_TRACE(folderToo ? "read-only folder and file" : "read-only file");
    ::chmod(file.c_str(), 0444);
    ::chmod(save.c_str(), folderToo ? 0555 : 0777);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
      Log::ScopedCapture log;
      auto opened = SqliteKeyValueStore::Open(save);
      if (opened.Status != OpenStatus::ReadOnlyCopy) ::_exit(11);
      IKeyValueStore& store = *opened.Store;
      if (store.GetInt("Gold") != 1250 || store.GetString("Tasks").size() != 9000 || store.Entries().size() != 17)
        ::_exit(12);
      if (!store.SetInt("Gold", 1) || store.GetInt("Gold") != 1) ::_exit(13);  // play goes on in memory
      if (log.Lines().size() != 1 || !log.Contains("nothing will be saved")) ::_exit(14);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no user to drop to, 11: not opened read-only, 12: values missing, "
                                         "13: no play in memory, 14: not one line";
    EXPECT_EQ(ReadBytes(file), before);
  }
  ::chmod(save.c_str(), 0700);
  ::chmod(file.c_str(), 0600);
}

}  // namespace
}  // namespace bw
