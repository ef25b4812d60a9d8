/*
 * Exercises an encrypted key-value store that keeps its rows inside a plain SQLite store, with its
 * key in a separate file in the same folder. Tests write through the protected side, then look at
 * or alter the same rows through the plain side, the raw database bytes or the key file, and read
 * back through the protected side. Opening the stores is what creates, checks or replaces the key
 * file, so tests about it change the file between two opens. Log capture tells a quiet default
 * from a reported failure, and has to start after the setup but before the step under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "StoreTestFolder.h"
#include "engine/Log.h"
#include "platform/ProtectedStore.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

using storetest::PermissionBits;
using storetest::ReadBytes;
using storetest::StoreTestFolder;
using storetest::WriteBytes;

// One install: its save folder, plain store and protected store over it.
class Install final {
 public:
  // Opening happens in the constructor, so a log capture meant to see messages about the key file
  // must exist before the Install does.
  explicit Install(const std::filesystem::path& folder) : Folder(folder) { Reopen(); }

  void Reopen() {
    // The protected store was opened over *Plain, so it goes first and never outlives the store
    // beneath it. Both are closed before the folder is opened again, which makes the reopened pair
    // start from what is on disk.
    Protected.reset();
    Plain.reset();
    auto result = SqliteKeyValueStore::Open(Folder);
    EXPECT_EQ(result.Status, SqliteKeyValueStore::OpenStatus::Opened) << result.Message;
    Plain = std::move(result.Store);
    Protected = ProtectedStore::Open(*Plain, Folder);
  }

  // The one protected row's stored key (tests write a single protected value).
  std::string OnlyStoredKey() {
    // The stored name can't be computed here, since it isn't the clear name, so the row is found
    // by its prefix instead.
    std::vector<std::string> keys;
    for (const auto& e : Plain->Entries())
      if (e.Key.starts_with(ProtectedStore::KeyPrefix)) keys.push_back(e.Key);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and can't be
    // used in a function that returns a string. With no match the caller gets an empty string and
    // the test is already marked as failed.
    EXPECT_EQ(keys.size(), 1u);
    return keys.empty() ? std::string() : keys[0];
  }

  // Members are destroyed in reverse order, so Protected goes before the Plain it was opened over.
  // Keep this order.
  std::filesystem::path Folder;
  std::unique_ptr<SqliteKeyValueStore> Plain;
  std::unique_ptr<ProtectedStore> Protected;
};

class ProtectedStoreTest : public testing::Test {
 protected:
  StoreTestFolder _folder;
};

TEST_F(ProtectedStoreTest, ValuesRoundTripAndSurviveReopening) {
  // The length is passed because the text starts with a zero byte; without it the string would end
  // up empty. The count is three odd bytes, a space and four letters.
  const std::string binary("\0\x01\xff text", 8);
  const std::pair<const char*, int32_t> ints[] = {{"zero", 0},
                                                  {"coins", 1234567},
                                                  {"debt", -5},
                                                  {"min", std::numeric_limits<int32_t>::min()},
                                                  {"max", std::numeric_limits<int32_t>::max()}};
  // An empty value and an empty name are both legal. The empty value has to come back as "" and
  // not as the default "def", which shows it counts as present.
  const std::pair<const char*, std::string> texts[] = {
      {"receipt", "order-42;sku=gems_100"}, {"empty", ""}, {"binary", binary}, {"", "empty name"}};

  Install install(_folder.Path());
  ASSERT_FALSE(install.Protected->IsLocked());
  for (const auto& [key, value] : ints) ASSERT_TRUE(install.Protected->SetInt(key, value));
  for (const auto& [key, value] : texts) ASSERT_TRUE(install.Protected->SetString(key, value));

  // The first pass reads through the stores that did the writing; the reopen at its end makes the
  // second pass read from disk with the key loaded from its file.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "while open" : "after reopening");
    for (const auto& [key, value] : ints) {
      EXPECT_TRUE(install.Protected->HasKey(key)) << key;
      // The default 99 is none of the stored numbers, so a lost value can't pass as a correct one.
      EXPECT_EQ(install.Protected->GetInt(key, 99), value) << key;
    }
    for (const auto& [key, value] : texts) EXPECT_EQ(install.Protected->GetString(key, "def"), value) << key;
    EXPECT_FALSE(install.Protected->HasKey("never set"));
    EXPECT_EQ(install.Protected->GetInt("never set", 77), 77);
    EXPECT_EQ(install.Protected->GetString("never set", "def"), "def");
    install.Reopen();
  }
}

TEST_F(ProtectedStoreTest, AnotherTypeReadsAsDefaultWithoutComplaint) {
  Install install(_folder.Path());
  ASSERT_TRUE(install.Protected->SetString("gems", "12"));
  Log::ScopedCapture capture;
  EXPECT_EQ(install.Protected->GetInt("gems", -1), -1);
  // HasKey ignores the type: the name exists even though GetInt has just answered with its
  // default.
  EXPECT_TRUE(install.Protected->HasKey("gems"));
  ASSERT_TRUE(install.Protected->SetInt("gems", 12));  // and a set of another type replaces it
  EXPECT_EQ(install.Protected->GetString("gems", "def"), "def");
  EXPECT_EQ(install.Protected->GetInt("gems"), 12);
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(ProtectedStoreTest, NamesAndValuesNeverReachTheDiskInPlainText) {
  const std::string secretValue = "premium-unlocked-7Q2";
  Install install(_folder.Path());
  // An ordinary row serves as the control: its name must be visible on disk, or finding no secrets
  // would prove nothing.
  ASSERT_TRUE(install.Plain->SetInt("volume", 3));
  ASSERT_TRUE(install.Protected->SetString("purchase.premium", secretValue));
  ASSERT_TRUE(install.Protected->SetInt("wallet.coins", 4242));

  EXPECT_FALSE(install.Plain->HasKey("purchase.premium"));
  for (const auto& e : install.Plain->Entries()) {
    if (e.Key == "volume") continue;
    EXPECT_TRUE(e.Key.starts_with(ProtectedStore::KeyPrefix)) << e.Key;
    // The integer 4242 is stored as text too, so the column type doesn't give away what kind of
    // value a row holds.
    EXPECT_EQ(e.Type, KeyValueEntry::ValueType::Text);
    EXPECT_EQ(e.TextValue.find(secretValue), std::string::npos);
  }

  // Whatever SQLite has written so far, in the main file or still in the WAL.
  std::string onDisk;
  for (const char* suffix : {"", "-wal"})
    onDisk += ReadBytes(_folder.Path() / (std::string(SqliteKeyValueStore::FileName) + suffix));
  ASSERT_NE(onDisk.find("volume"), std::string::npos);  // the plain key is there, so the scan works
  // Searching for fragments also catches a name or value that leaks in part, for example "wallet"
  // without ".coins".
  for (const char* secret : {"purchase", "premium", "wallet", "coins", "4242", "7Q2"})
    EXPECT_EQ(onDisk.find(secret), std::string::npos) << secret;
}

TEST_F(ProtectedStoreTest, KeyFileIsOwnerOnlyAndKeptAcrossRuns) {
  Install install(_folder.Path());
  const auto keyFile = _folder.Path() / ProtectedStore::KeyFileName;
  ASSERT_TRUE(std::filesystem::is_regular_file(keyFile));
  EXPECT_EQ(PermissionBits(keyFile), 0600u);
  const std::string key = ReadBytes(keyFile);
  EXPECT_EQ(key.size(), 32u);
  // Opening again must load the existing key. A fresh one would make the rows already saved
  // unreadable.
  install.Reopen();
  EXPECT_EQ(ReadBytes(keyFile), key);
  // Only the key is left behind: no temporary files from creating it.
  size_t keyFiles = 0;
  // Adds one for each file whose name begins with the key file's name, so a leftover with a suffix
  // would raise the count to 2.
  for (const auto& e : std::filesystem::directory_iterator(_folder.Path()))
    keyFiles += e.path().filename().string().starts_with(ProtectedStore::KeyFileName);
  EXPECT_EQ(keyFiles, 1u);
}

TEST_F(ProtectedStoreTest, LooseKeyFilePermissionsAreTightened) {
  { Install install(_folder.Path()); }
  const auto keyFile = _folder.Path() / ProtectedStore::KeyFileName;
  // 0644 lets group and others read the file. The next open has to bring it back to 0600 and say
  // so in the log.
  std::filesystem::permissions(keyFile, std::filesystem::perms(0644));
  Log::ScopedCapture capture;
  Install install(_folder.Path());
  EXPECT_EQ(PermissionBits(keyFile), 0600u);
  EXPECT_TRUE(capture.Contains("owner-only"));
}

TEST_F(ProtectedStoreTest, InstallsDoNotShareNamesOrCiphertexts) {
  Install a(_folder.Path() / "a");
  Install b(_folder.Path() / "b");
  ASSERT_TRUE(a.Protected->SetInt("coins", 500));
  ASSERT_TRUE(b.Protected->SetInt("coins", 500));
  const std::string storedA = a.OnlyStoredKey();
  const std::string storedB = b.OnlyStoredKey();
  // Same name and same number in both installs, yet neither the stored names nor the stored texts
  // match, so comparing two saves reveals nothing in common.
  EXPECT_NE(storedA, storedB);
  EXPECT_NE(a.Plain->GetString(storedA), b.Plain->GetString(storedB));

  // A value copied from another device's save opens as nothing on this one.
  ASSERT_TRUE(b.Plain->SetString(storedB, a.Plain->GetString(storedA)));
  Log::ScopedCapture capture;
  EXPECT_EQ(b.Protected->GetInt("coins", -1), -1);
  EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(ProtectedStoreTest, SameValueIsStoredDifferentlyEachTime) {
  Install install(_folder.Path());
  ASSERT_TRUE(install.Protected->SetInt("coins", 5));
  const std::string first = install.Plain->GetString(install.OnlyStoredKey());
  ASSERT_TRUE(install.Protected->SetInt("coins", 5));
  // OnlyStoredKey also checks that the second write replaced the row: a second protected row would
  // make its count 2.
  EXPECT_NE(install.Plain->GetString(install.OnlyStoredKey()), first);
}

struct TamperCase {
  const char* Name;
  // Changes the stored row of the protected key "coins" (whose sealed text is `sealed`).
  std::function<void(IKeyValueStore& plain, const std::string& storedKey, const std::string& sealed)> Tamper;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of TamperCase.
// Failures then print the case name.
void PrintTo(const TamperCase& c, std::ostream* os) { *os << c.Name; }

const TamperCase TamperCases[] = {
    {"FlippedCharacter",
     [](IKeyValueStore& plain, const std::string& key, std::string sealed) {
       // Writes 'A', or 'B' where an 'A' already stands, so the middle character is certain to
       // change.
       sealed[sealed.size() / 2] = sealed[sealed.size() / 2] == 'A' ? 'B' : 'A';
       plain.SetString(key, sealed);
     }},
    {"Truncated", [](IKeyValueStore& plain, const std::string& key,
                     const std::string& sealed) { plain.SetString(key, sealed.substr(0, sealed.size() - 4)); }},
    {"NotBase64",
     [](IKeyValueStore& plain, const std::string& key, const std::string&) { plain.SetString(key, "!!not base64!!"); }},
    {"TrailingJunk", [](IKeyValueStore& plain, const std::string& key,
                        const std::string& sealed) { plain.SetString(key, sealed + "*"); }},
    {"EmptyText", [](IKeyValueStore& plain, const std::string& key, const std::string&) { plain.SetString(key, ""); }},
    {"TooShortToHoldABox",
     [](IKeyValueStore& plain, const std::string& key, const std::string&) { plain.SetString(key, "AAAAAAAAAAAA"); }},
    {"ReplacedByPlainInt",
     [](IKeyValueStore& plain, const std::string& key, const std::string&) { plain.SetInt(key, 999999); }},
    {"ValueOfAnotherName",
     [](IKeyValueStore& plain, const std::string& key, const std::string&) {
       // The sealed value of "gems" (written by the fixture) moved onto "coins".
       for (const auto& e : plain.Entries())
         if (e.Key != key && e.Key.starts_with(ProtectedStore::KeyPrefix)) plain.SetString(key, e.TextValue);
     }},
};

class ProtectedStoreTamperTest : public testing::TestWithParam<TamperCase> {
 protected:
  StoreTestFolder _folder;
};

// Each case damages the row of "coins" behind the protected store's back, then checks that three
// ways of reading treat it as missing and report it.
TEST_P(ProtectedStoreTamperTest, ReadsAsMissingAndLogsOneLineNamingTheKey) {
  Install install(_folder.Path());
  ASSERT_TRUE(install.Protected->SetInt("coins", 1000));
  const std::string storedKey = install.OnlyStoredKey();
  const std::string sealed = install.Plain->GetString(storedKey);
  // Written after OnlyStoredKey, which expects a single protected row, and before Tamper, since
  // one case copies this row's text onto "coins".
  ASSERT_TRUE(install.Protected->SetInt("gems", 1000));
  GetParam().Tamper(*install.Plain, storedKey, sealed);

  // GetString would give "def" for an intact integer as well, but silently. The log line checked
  // below is what tells damage from a mere difference of type.
  const std::pair<const char*, std::function<bool()>> reads[] = {
      {"GetInt", [&] { return install.Protected->GetInt("coins", -7) == -7; }},
      {"GetString", [&] { return install.Protected->GetString("coins", "def") == "def"; }},
      {"HasKey", [&] { return !install.Protected->HasKey("coins"); }},
  };
  for (const auto& [name, readsAsMissing] : reads) {
    SCOPED_TRACE(name);
    // A new capture for each read, so the count of one line belongs to that read alone.
    Log::ScopedCapture capture;
    EXPECT_TRUE(readsAsMissing());
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'coins'"), std::string::npos) << lines[0];
    // The log may name the key but must not reveal the number that was stored.
    EXPECT_EQ(lines[0].find("1000"), std::string::npos) << lines[0];
  }
  EXPECT_EQ(install.Protected->GetInt("gems"), 1000);  // the other value is untouched
  ASSERT_TRUE(install.Protected->SetInt("coins", 3));  // and a new write repairs the key
  EXPECT_EQ(install.Protected->GetInt("coins"), 3);
}

// gtest accepts only letters, digits and underscores in these names and requires them to be
// unique, which a new TamperCase has to respect.
INSTANTIATE_TEST_SUITE_P(Cases, ProtectedStoreTamperTest, testing::ValuesIn(TamperCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ProtectedStoreTest, InvalidKeyFileIsKeptAsideAndReplaced) {
  const auto keyFile = _folder.Path() / ProtectedStore::KeyFileName;
  {
    Install install(_folder.Path());
    ASSERT_TRUE(install.Protected->SetInt("coins", 50));
  }
  // Keeps 20 of the 32 key bytes, so the length alone shows that the file is damaged.
  const std::string damaged = ReadBytes(keyFile).substr(0, 20);
  WriteBytes(keyFile, damaged);

  Log::ScopedCapture capture;
  Install install(_folder.Path());
  EXPECT_TRUE(capture.Contains("not valid"));
  EXPECT_FALSE(install.Protected->IsLocked());
  EXPECT_FALSE(install.Protected->HasKey("coins"));  // written under the old key
  ASSERT_TRUE(install.Protected->SetInt("coins", 60));
  EXPECT_EQ(install.Protected->GetInt("coins"), 60);
  EXPECT_EQ(ReadBytes(keyFile).size(), 32u);
  EXPECT_EQ(PermissionBits(keyFile), 0600u);

  bool keptAside = false;
  for (const auto& e : std::filesystem::directory_iterator(_folder.Path()))
    if (e.path().filename().string().starts_with("install.key.bad-")) keptAside = ReadBytes(e.path()) == damaged;
  EXPECT_TRUE(keptAside);
}

TEST_F(ProtectedStoreTest, DeleteKeyRemovesTheRow) {
  Install install(_folder.Path());
  ASSERT_TRUE(install.Protected->SetInt("coins", 1));
  ASSERT_TRUE(install.Protected->SetInt("gems", 2));
  ASSERT_TRUE(install.Protected->DeleteKey("coins"));
  EXPECT_FALSE(install.Protected->HasKey("coins"));
  EXPECT_EQ(install.Protected->GetInt("gems"), 2);
  // Counting rows in the plain store shows that the deleted one is really gone, not just hidden
  // from HasKey.
  EXPECT_EQ(install.Plain->Entries().size(), 1u);
}

}  // namespace
}  // namespace bw
