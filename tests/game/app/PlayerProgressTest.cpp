// The player's progress over a real store: the stars + 1 encoding that only ever rises, and
// every key it writes standing in the SavedKey index as a plain int.

#include <gtest/gtest.h>

#include <string>

#include "game/app/PlayerProgress.h"
#include "game/app/SavedKeys.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

TEST(PlayerProgressTest, AWinsStarsAreStoredPlusOneAndTheBestResultStays) {
  storetest::StoreTestFolder folder;
  auto store = SqliteKeyValueStore::Open(folder.Path()).Store;
  ASSERT_TRUE(store);
  PlayerProgress progress(*store);
  struct Case {
    int Stored;  // before the win
    int Stars;   // of the win
    int After;
    bool Writes;
  };
  const Case cases[] = {
      {0, 2, 3, true},   // a first win with 2 stars
      {1, 0, 1, true},   // reached, won without a star: still 1
      {2, 3, 4, true},   // a better replay
      {3, 2, 3, false},  // as good as before: untouched
      {4, 1, 4, false},  // worse: the best stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored * 10 + c.Stars);
    store->SetInt("7", c.Stored);
    EXPECT_EQ(progress.SaveStars(7, c.Stars), c.Writes);
    EXPECT_EQ(progress.StoredResult(7), c.After);
    EXPECT_EQ(progress.StarsOf(7), c.After - 1);
  }
  progress.Reach(8);
  EXPECT_EQ(progress.StoredResult(8), 1);
  progress.Reach(7);
  EXPECT_EQ(progress.StoredResult(7), 4) << "reaching never lowers a result";
  EXPECT_EQ(progress.StarsOf(9), 0) << "locked";
  EXPECT_EQ(progress.CurrentLevel(), 0);
  EXPECT_EQ(progress.CurrentLevel(/*missing=*/1), 1);
}

TEST(PlayerProgressTest, EveryKeyItWritesIsAPlainIntOfTheIndex) {
  storetest::StoreTestFolder folder;
  auto store = SqliteKeyValueStore::Open(folder.Path()).Store;
  ASSERT_TRUE(store);
  PlayerProgress progress(*store);
  progress.SetCurrentLevel(12);
  progress.SetLastLevel(12);
  progress.SetCountFailed(2);
  progress.SaveStars(12, 3);
  progress.Reach(13);
  const auto entries = store->Entries();
  ASSERT_EQ(entries.size(), 5u);
  for (const KeyValueEntry& e : entries) {
    SCOPED_TRACE(e.Key);
    const SavedKey* key = SavedKey::Find(e.Key);
    ASSERT_NE(key, nullptr) << "outside the index";
    EXPECT_EQ(key->Type, SavedKey::ValueType::Int);
    EXPECT_EQ(key->Where, SavedKey::Store::Plain);
    EXPECT_EQ(key->Group, std::string_view("Level progress"));
  }
  EXPECT_EQ(SavedKey::Find(PlayerProgress::LevelKey(12))->Pattern(), "<level>");
}

}  // namespace
}  // namespace bw
