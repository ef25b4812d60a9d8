/*
 * Tests the SQLite player store on real files: values read back, listing order, permissions,
 * failed writes, damaged files, unusable locations and use from several threads. The state cases
 * are lists of Step functions run on a store; ExpectKeyState then compares what can be read about
 * one key, first while the store is open and again after a reopen. Other tests go around the
 * store, with a second SQLite connection or raw bytes, to make writes fail or to damage the file.
 * They then check the returned status, the captured log and the values that remain.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <thread>

#include "StoreTestFolder.h"
#include "engine/Log.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

using storetest::PermissionBits;
using storetest::ReadBytes;
using storetest::StoreTestFolder;
using storetest::WriteBytes;
using Type = KeyValueEntry::ValueType;

// A wrong status is only recorded and the test goes on, because gtest's ASSERT macros cannot be
// used in a function that returns a value.
std::unique_ptr<SqliteKeyValueStore> OpenOk(const std::filesystem::path& folder) {
  auto result = SqliteKeyValueStore::Open(folder);
  EXPECT_EQ(result.Status, SqliteKeyValueStore::OpenStatus::Opened) << result.Message;
  return std::move(result.Store);
}

// Runs one statement on the database file with a separate connection, as a tool would.
void ExecOnFile(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  // SQLite sets message only on an error, so null must be replaced before it is streamed.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  // The text was allocated by SQLite and must be released by it; null is accepted.
  sqlite3_free(message);
  sqlite3_close(db);
}

// These three leave the fields of the other types at zero or empty. ExpectKeyState compares those
// too, so a stored entry must not carry leftovers from an earlier type.
KeyValueEntry IntEntry(std::string key, int32_t v) { return {std::move(key), Type::Int, v, {}, 0.0f}; }
KeyValueEntry TextEntry(std::string key, std::string v) { return {std::move(key), Type::Text, 0, std::move(v), 0.0f}; }
KeyValueEntry FloatEntry(std::string key, float v) { return {std::move(key), Type::Float, 0, {}, v}; }

// Plain == will not do: NaN never equals itself, and -0.0 equals 0.0 although the sign must
// survive storage. Any NaN matches any other here.
bool SameFloat(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Checks everything a reader can observe about `key`: presence, the value through the
// getter of its own type, and the caller's default through the getters of the other types.
void ExpectKeyState(IKeyValueStore& store, const std::string& key, const std::optional<KeyValueEntry>& expected) {
  // No case in the table stores one of these three defaults, so getting one back proves that the
  // getter found no value of its type.
  const int32_t intDefault = -424242;
  const std::string textDefault = "<default>";
  const float floatDefault = 12.5f;
  // At most one of the three is true, and none for an absent key. After SetInt("k", 7) and
  // SetString("k", "7"), GetInt must give -424242, not 7: the getters do not convert between
  // types.
  const bool isInt = expected && expected->Type == Type::Int;
  const bool isText = expected && expected->Type == Type::Text;
  const bool isFloat = expected && expected->Type == Type::Float;

  EXPECT_EQ(store.HasKey(key), expected.has_value());
  EXPECT_EQ(store.GetInt(key, intDefault), isInt ? expected->IntValue : intDefault);
  EXPECT_EQ(store.GetString(key, textDefault), isText ? expected->TextValue : textDefault);
  const float f = store.GetFloat(key, floatDefault);
  EXPECT_TRUE(SameFloat(f, isFloat ? expected->FloatValue : floatDefault)) << f;

  const auto entries = store.Entries();
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const KeyValueEntry& e) { return e.Key == key; });
  // Stops here on a mismatch, so the iterator is not dereferenced at the end of the list below.
  ASSERT_EQ(it != entries.end(), expected.has_value());
  if (!expected) return;
  EXPECT_EQ(it->Type, expected->Type);
  EXPECT_EQ(it->IntValue, expected->IntValue);
  EXPECT_EQ(it->TextValue, expected->TextValue);
  EXPECT_TRUE(SameFloat(it->FloatValue, expected->FloatValue));
}

using Step = std::function<bool(IKeyValueStore&)>;
// The step copies its key and value, since it is kept in the case table and runs long after the
// arguments are gone.
Step SetI(std::string k, int32_t v) {
  return [=](IKeyValueStore& s) { return s.SetInt(k, v); };
}
Step SetS(std::string k, std::string v) {
  return [=](IKeyValueStore& s) { return s.SetString(k, v); };
}
Step SetF(std::string k, float v) {
  return [=](IKeyValueStore& s) { return s.SetFloat(k, v); };
}
Step Del(std::string k) {
  return [=](IKeyValueStore& s) { return s.DeleteKey(k); };
}
Step DelAll() {
  return [](IKeyValueStore& s) { return s.DeleteAll(); };
}

struct StateCase {
  const char* Name;
  std::vector<Step> Steps;
  std::string Key;
  std::optional<KeyValueEntry> Expected;  // nullopt: the key must be absent
};
// gtest finds this by name and prints the case's name in reports; without it, it would dump the
// bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.Name; }

// The length is given because a plain literal would end at the NUL and leave just "a".
const std::string Binary("a\0b\xff\xfe\n", 6);  // embedded NUL and bytes that are not UTF-8
// Pasted into a statement as it is, this key would close the quoted text and drop the table. It
// has to behave like any other key.
const std::string Injection = "'); DROP TABLE kv; --";

// Must stay below Binary and Injection: objects in one source file are initialised from top to
// bottom, and this table copies both.
const StateCase StateCases[] = {
    {"MissingKeyGivesDefaults", {}, "nothing", std::nullopt},
    {"Int", {SetI("k", 42)}, "k", IntEntry("k", 42)},
    {"IntMin",
     {SetI("k", std::numeric_limits<int32_t>::min())},
     "k",
     IntEntry("k", std::numeric_limits<int32_t>::min())},
    {"IntMax",
     {SetI("k", std::numeric_limits<int32_t>::max())},
     "k",
     IntEntry("k", std::numeric_limits<int32_t>::max())},
    {"IntOverwritten", {SetI("k", 1), SetI("k", -2)}, "k", IntEntry("k", -2)},
    {"Text", {SetS("k", "hello")}, "k", TextEntry("k", "hello")},
    {"EmptyTextIsStored", {SetS("k", "")}, "k", TextEntry("k", "")},
    {"BinaryText", {SetS("k", Binary)}, "k", TextEntry("k", Binary)},
    {"Float", {SetF("k", 0.1f)}, "k", FloatEntry("k", 0.1f)},
    {"FloatNegativeZero", {SetF("k", -0.0f)}, "k", FloatEntry("k", -0.0f)},
    {"FloatInfinity",
     {SetF("k", -std::numeric_limits<float>::infinity())},
     "k",
     FloatEntry("k", -std::numeric_limits<float>::infinity())},
    {"FloatNaN",
     {SetF("k", std::numeric_limits<float>::quiet_NaN())},
     "k",
     FloatEntry("k", std::numeric_limits<float>::quiet_NaN())},
    {"FloatDenormal",
     {SetF("k", std::numeric_limits<float>::denorm_min())},
     "k",
     FloatEntry("k", std::numeric_limits<float>::denorm_min())},
    {"TextReplacesInt", {SetI("k", 7), SetS("k", "7")}, "k", TextEntry("k", "7")},
    {"FloatReplacesText", {SetS("k", "x"), SetF("k", 2.0f)}, "k", FloatEntry("k", 2.0f)},
    {"IntReplacesFloat", {SetF("k", 2.5f), SetI("k", 0)}, "k", IntEntry("k", 0)},
    {"DeleteKey", {SetI("k", 1), SetI("other", 2), Del("k")}, "k", std::nullopt},
    {"DeleteKeyLeavesOthers", {SetI("k", 1), SetI("other", 2), Del("k")}, "other", IntEntry("other", 2)},
    {"DeleteMissingKeySucceeds", {Del("k")}, "k", std::nullopt},
    {"DeleteAll", {SetI("a", 1), SetS("b", "2"), SetF("c", 3.0f), DelAll()}, "b", std::nullopt},
    {"SetAfterDeleteAll", {SetI("a", 1), DelAll(), SetS("a", "back")}, "a", TextEntry("a", "back")},
    {"EmptyKey", {SetI("", 5)}, "", IntEntry("", 5)},
    {"KeyLooksLikeSql", {SetS(Injection, "v"), SetI("other", 1)}, Injection, TextEntry(Injection, "v")},
    {"KeyIsCaseSensitive", {SetI("Level", 1), SetI("level", 2)}, "Level", IntEntry("Level", 1)},
    {"UnicodeKey", {SetF("höhe.😀", 1.25f)}, "höhe.😀", FloatEntry("höhe.😀", 1.25f)},
};

// gtest builds a new fixture for each case, so no case sees the keys of another.
class KeyValueStoreStateTest : public testing::TestWithParam<StateCase> {
 protected:
  StoreTestFolder _folder;
};

TEST_P(KeyValueStoreStateTest, ReadsBackTheSameStateBeforeAndAfterReopening) {
  const StateCase& c = GetParam();
  {
    // The inner block closes this store before the second one opens, so the later check reads what
    // reached the disk.
    auto store = OpenOk(_folder.Path());
    for (const auto& step : c.Steps) ASSERT_TRUE(step(*store));
    SCOPED_TRACE("while open");
    ExpectKeyState(*store, c.Key, c.Expected);
  }
  auto reopened = OpenOk(_folder.Path());
  SCOPED_TRACE("after reopening");
  ExpectKeyState(*reopened, c.Key, c.Expected);
}

// The name becomes part of the test's name, so each has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, KeyValueStoreStateTest, testing::ValuesIn(StateCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class KeyValueStoreTest : public testing::Test {
 protected:
  // The store is opened by folder; this is the file inside it, for tests that reach it directly.
  std::filesystem::path DbFile() const { return _folder.Path() / SqliteKeyValueStore::FileName; }
  StoreTestFolder _folder;
};

TEST_F(KeyValueStoreTest, EntriesListEveryKeyOnceSortedByBytes) {
  auto store = OpenOk(_folder.Path());
  ASSERT_TRUE(store->SetInt("b", 2));
  ASSERT_TRUE(store->SetString("a.b", "x"));
  ASSERT_TRUE(store->SetFloat("B", 0.5f));
  ASSERT_TRUE(store->SetInt("a", 1));
  // Same key with another type: the entry must be replaced, not listed twice.
  ASSERT_TRUE(store->SetString("a", "replaced"));
  // Byte order puts capitals first, so "B" (0x42) comes before "a" (0x61), and "a" before the
  // longer "a.b".
  const std::vector<KeyValueEntry> expected = {FloatEntry("B", 0.5f), TextEntry("a", "replaced"), TextEntry("a.b", "x"),
                                               IntEntry("b", 2)};
  EXPECT_EQ(store->Entries(), expected);
}

TEST_F(KeyValueStoreTest, CreatesMissingFoldersOwnerOnly) {
  const auto folder = _folder.Path() / "deep" / "save";
  auto store = OpenOk(folder);
  ASSERT_TRUE(store->SetInt("k", 1));
  // Both missing levels are checked, as a parent folder left open to others would be easy to
  // overlook.
  EXPECT_EQ(PermissionBits(_folder.Path() / "deep"), 0700u);
  EXPECT_EQ(PermissionBits(folder), 0700u);
  EXPECT_EQ(PermissionBits(folder / SqliteKeyValueStore::FileName), 0600u);
  EXPECT_EQ(store->Path(), folder / SqliteKeyValueStore::FileName);
}

TEST_F(KeyValueStoreTest, FailedWriteReturnsFalseLogsOnceAndKeepsTheOldValue) {
  auto store = OpenOk(_folder.Path());
  ASSERT_TRUE(store->SetInt("coins", 10));
  // Another program makes every change fail; no need to fake SQLite for that.
  ExecOnFile(DbFile(),
             "CREATE TRIGGER no_update BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"
             "CREATE TRIGGER no_insert BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'disk says no'); END;"
             "CREATE TRIGGER no_delete BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");

  // "coins" exists and "fresh" does not, so both the update and the insert trigger are reached.
  // DeleteAll is stopped too: SQLite visits the rows one by one when a table has a delete trigger.
  const std::vector<std::pair<const char*, Step>> writes = {
      {"SetInt", SetI("coins", 11)},        {"SetString", SetS("coins", "x")}, {"SetFloat", SetF("coins", 1.0f)},
      {"SetInt new key", SetI("fresh", 1)}, {"DeleteKey", Del("coins")},       {"DeleteAll", DelAll()}};
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    // A new capture for each write, so the count of one line applies to that write alone.
    Log::ScopedCapture capture;
    EXPECT_FALSE(write(*store));
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("disk says no"));
  }
  EXPECT_EQ(store->GetInt("coins"), 10);
  EXPECT_FALSE(store->HasKey("fresh"));
}

TEST_F(KeyValueStoreTest, FileThatIsNotADatabaseIsMovedAsideAndAFreshStoreOpens) {
  const std::string garbage = "this is not an SQLite file, just what a broken copy left behind\n";
  WriteBytes(DbFile(), garbage);
  WriteBytes(DbFile().string() + "-wal", "stale wal");  // must not be replayed into the fresh file

  Log::ScopedCapture capture;
  auto result = SqliteKeyValueStore::Open(_folder.Path());
  ASSERT_EQ(result.Status, SqliteKeyValueStore::OpenStatus::RecoveredCorrupt) << result.Message;
  EXPECT_TRUE(capture.Contains("damaged"));

  std::vector<std::filesystem::path> aside;
  for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
    if (entry.path().filename().string().starts_with("player.db.corrupt-")) aside.push_back(entry.path());
  // Sorting puts the database file first, because its name is the beginning of the "-wal" name.
  std::sort(aside.begin(), aside.end());
  ASSERT_GE(aside.size(), 2u);  // the file and its WAL (and shared-memory file), under one new name
  EXPECT_EQ(ReadBytes(aside[0]), garbage);
  EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), "stale wal");
  EXPECT_TRUE(result.Message.find(aside[0].string()) != std::string::npos) << result.Message;

  ASSERT_TRUE(result.Store->SetInt("k", 3));
  // Closes the fresh store so that the next open has to find the value on disk.
  result.Store.reset();
  EXPECT_EQ(OpenOk(_folder.Path())->GetInt("k"), 3);
}

TEST_F(KeyValueStoreTest, SecondDamagedFileInTheSameSecondDoesNotReplaceTheFirst) {
  WriteBytes(DbFile(), "first broken file, long enough to be a header..........................................");
  ASSERT_EQ(SqliteKeyValueStore::Open(_folder.Path()).Status, SqliteKeyValueStore::OpenStatus::RecoveredCorrupt);
  WriteBytes(DbFile(), "second broken file, long enough to be a header.........................................");
  ASSERT_EQ(SqliteKeyValueStore::Open(_folder.Path()).Status, SqliteKeyValueStore::OpenStatus::RecoveredCorrupt);

  // Contents are collected, not names. Had the second file replaced the first, only one text would
  // be left; exactly two also means that no other content was set aside.
  std::set<std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
    if (entry.path().filename().string().starts_with("player.db.corrupt-")) contents.insert(ReadBytes(entry.path()));
  EXPECT_EQ(contents.size(), 2u);
}

TEST_F(KeyValueStoreTest, DamagedKeyIndexLosesNoValues) {
  {
    auto store = OpenOk(_folder.Path());
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(store->SetInt(fmt::format("level.{}", i), i * 10));
    ASSERT_TRUE(store->SetString("name", "Ada"));
  }  // closing the last connection folds the WAL into the file

  // Overwrite the key index's root page; the table pages stay intact.
  int indexPage = 0;
  int pageSize = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // The root page number tells where the index starts in the file, and the page size turns that
    // into a byte offset.
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                       "WHERE type = 'index' AND tbl_name = 'kv'",
                       -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    indexPage = sqlite3_column_int(stmt, 0);
    pageSize = sqlite3_column_int(stmt, 1);
    sqlite3_finalize(stmt);
    // The connection is closed before the bytes are changed, so SQLite is not holding the file
    // meanwhile.
    sqlite3_close(db);
  }
  // Page 1 holds the file header and the schema; overwriting it would be a different kind of
  // damage.
  ASSERT_GT(indexPage, 1);
  std::string bytes = ReadBytes(DbFile());
  ASSERT_GE(bytes.size(), static_cast<size_t>(indexPage * pageSize));
  // Pages are numbered from 1, hence the minus one: page 3 of 4096 bytes covers bytes 8192 to
  // 12287.
  std::fill_n(bytes.begin() + (indexPage - 1) * pageSize, pageSize, '\x5a');
  WriteBytes(DbFile(), bytes);

  auto result = SqliteKeyValueStore::Open(_folder.Path());
  ASSERT_EQ(result.Status, SqliteKeyValueStore::OpenStatus::RecoveredCorrupt) << result.Message;
  // The default of -1 matters for level.0, whose real value is 0 and would otherwise look the same
  // as a lost key.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(result.Store->GetInt(fmt::format("level.{}", i), -1), i * 10);
  EXPECT_EQ(result.Store->GetString("name"), "Ada");
  // Twenty levels and the name, with no duplicates brought in by the recovery.
  EXPECT_EQ(result.Store->Entries().size(), 21u);
}

TEST_F(KeyValueStoreTest, UnusableLocationsFallBackToMemoryAndLeaveFilesAlone) {
  struct Case {
    const char* Name;
    // Called inside the loop, so each location is set up just before it is opened. The lambdas
    // capture by reference and use the fixture's folder.
    std::function<std::filesystem::path()> Prepare;  // returns the folder to open
  };
  const Case cases[] = {
      {"folder path is a file",
       [&] {
         WriteBytes(_folder.Path() / "file", "keep me");
         return _folder.Path() / "file";
       }},
      {"folder under a file",
       [&] {
         WriteBytes(_folder.Path() / "file2", "keep me");
         return _folder.Path() / "file2" / "save";
       }},
      {"database path is a folder",
       [&] {
         // The folder standing where the file should be is not empty, so the check at the end can
         // tell whether it was removed or moved.
         std::filesystem::create_directories(_folder.Path() / "dir" / SqliteKeyValueStore::FileName / "inside");
         return _folder.Path() / "dir";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto folder = c.Prepare();
    Log::ScopedCapture capture;
    auto result = SqliteKeyValueStore::Open(folder);
    EXPECT_EQ(result.Status, SqliteKeyValueStore::OpenStatus::InMemoryFallback);
    EXPECT_FALSE(result.Message.empty());
    EXPECT_EQ(capture.Lines().size(), 1u);
    ASSERT_NE(result.Store, nullptr);
    // The fallback has to accept writes and read them back, so that play can go on without a file.
    EXPECT_TRUE(result.Store->SetString("k", "still playable"));
    EXPECT_EQ(result.Store->GetString("k"), "still playable");
    // An empty path is how a caller can tell that this store has no file.
    EXPECT_TRUE(result.Store->Path().empty());
  }
  // Checked after all cases have run: neither the blocking files nor the folder may be changed by
  // the failed opens.
  EXPECT_EQ(ReadBytes(_folder.Path() / "file"), "keep me");
  EXPECT_EQ(ReadBytes(_folder.Path() / "file2"), "keep me");
  EXPECT_TRUE(std::filesystem::is_directory(_folder.Path() / "dir" / SqliteKeyValueStore::FileName / "inside"));
}

TEST_F(KeyValueStoreTest, SharedBetweenThreadsEveryWriteLands) {
  auto store = OpenOk(_folder.Path());
  constexpr int Threads = 4;
  constexpr int WritesPerThread = 20;
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    // t is copied because the loop changes it while threads run; store can be a reference since
    // the threads are joined before it goes.
    threads.emplace_back([&store, t] {
      for (int i = 0; i < WritesPerThread; ++i) {
        EXPECT_TRUE(store->SetInt(fmt::format("t{}.{}", t, i), i));
        // Each thread has its own keys, so it must read back its own write whatever the others are
        // doing.
        EXPECT_EQ(store->GetInt(fmt::format("t{}.{}", t, i), -1), i);
      }
    });
  }
  // All writers must be finished before the count, which is 4 * 20 = 80 different keys. Destroying
  // a thread that was not joined would also end the program.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(store->Entries().size(), static_cast<size_t>(Threads * WritesPerThread));
}

}  // namespace
}  // namespace bw
