// The store page address: only plain https:// addresses are handed to another program, a bad
// or missing setting opens nothing, and the player's choice to rate is kept either way.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Resources.h"
#include "game/hud/StorePage.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StorePageOpener.h"

namespace bw {
namespace {

// Two tests apply the address rule directly, one to a table of strings and one to the shipped
// settings. The fixture runs the whole rate action instead, against a SQLite store in a temporary
// folder of its own. A case there puts its settings file in place, sets the stored choice back to
// 0, and only then builds the Resources and the logging opener, so what is read back afterwards
// belongs to that case alone.
TEST(StorePage, OnlyPlainHttpsAddressesAreSafeToOpen) {
  struct Case {
    const char* Url;
    bool Safe;
  };
  const Case cases[] = {
      {"https://brickwork.game/store", true},
      {"https://store.example.com/app?id=games.brickwork&hl=en", true},
      {"http://brickwork.game/store", false},
      {"https://", false},
      {"https:///path", false},
      {"file:///etc/passwd", false},
      {"https://a.b/x y", false},
      {"https://a.b/\"; rm -rf ~", false},
      {"https://-evil/x", false},
      {"https://user@host/x", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeStoreUrl(c.Url), c.Safe) << c.Url;
}

class StorePageSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::temp_directory_path() / ("brickwork-storepage-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name joins the process id and the test name, so parallel runs stay apart. An id
    // can come round again, hence the clearing first.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir / "data");
    _store = SqliteKeyValueStore::Open(_dir).Store;
    ASSERT_TRUE(_store);
  }
  void TearDown() override {
    // The store lets go of its folder before the folder is deleted.
    _store.reset();
    std::filesystem::remove_all(_dir);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // Resources is built.
  void WriteSettings(const std::string& text) { std::ofstream(_dir / "data" / "settings.json") << text; }

  std::filesystem::path _dir;
  std::unique_ptr<IKeyValueStore> _store;
};

TEST_F(StorePageSettingsTest, RatingKeepsTheChoiceAndOpensOnlyAGoodAddress) {
  struct Case {
    const char* Settings;  // nullptr: no settings file
    bool Opens;
  };
  const Case cases[] = {
      {R"({"StorePageUrl": "https://brickwork.game/store"})", true},
      {R"({"StorePageUrl": "http://brickwork.game/store"})", false},
      {R"({"StorePageUrl": 12})", false},
      {R"({"StorePageUrl": "https://brickwork.game/store")", false},  // not JSON
      {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Settings ? c.Settings : "no file");
    // Removing a file that isn't there is no error, so the first case needs no check.
    std::filesystem::remove(_dir / "data" / "settings.json");
    if (c.Settings) WriteSettings(c.Settings);
    _store->SetInt(StorePage::RateUsKey, 0);
    Resources resources(_dir / "data");
    LoggedStorePageOpener opener;
    StorePage::RateAndOpen(*_store, &resources, &opener);
    EXPECT_EQ(_store->GetInt(StorePage::RateUsKey), 1);
    EXPECT_EQ(opener.Opened().size(), c.Opens ? 1u : 0u);
  }
}

TEST(StorePage, TheShippedSettingsHaveAGoodAddress) {
  Resources resources(Resources::FindDataRoot());
  const auto url = StorePage::ReadUrl(resources);
  // An empty result must stop the test here, because the next line dereferences it.
  ASSERT_TRUE(url);
  EXPECT_TRUE(IsSafeStoreUrl(*url));
}

}  // namespace
}  // namespace bw
