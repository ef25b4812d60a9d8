// Batches of writes to the player store: all of a batch is kept or none of it, also across a
// reopen, and a batch nested in another only counts when the outer one is committed.

#include <gtest/gtest.h>

#include "StoreTestFolder.h"
#include "platform/KeyValueBatch.h"
#include "platform/SqliteKeyValueStore.h"

namespace bw {
namespace {

using storetest::StoreTestFolder;

// A purchase: gold paid and boosters given.
void Purchase(IKeyValueStore& store) {
  store.SetInt("Gold", store.GetInt("Gold") - 150);
  store.SetInt("Fireball", store.GetInt("Fireball") + 3);
}

TEST(KeyValueBatch, ACommittedBatchIsKeptWholeAndAnAbandonedOneNotAtAll) {
  StoreTestFolder folder;
  {
    auto store = SqliteKeyValueStore::Open(folder.Path()).Store;
    store->SetInt("Gold", 500);
    {
      KeyValueBatch batch(*store);
      Purchase(*store);
      EXPECT_EQ(store->GetInt("Gold"), 350);  // reads inside the batch see its writes
      EXPECT_TRUE(batch.Commit());
    }
    {
      KeyValueBatch batch(*store);
      Purchase(*store);
    }  // left without a commit
    EXPECT_EQ(store->GetInt("Gold"), 350);
    EXPECT_EQ(store->GetInt("Fireball"), 3);
    EXPECT_TRUE(store->SetInt("Gold", 340)) << "the store writes one by one again after a batch";
  }
  auto reopened = SqliteKeyValueStore::Open(folder.Path());
  ASSERT_EQ(reopened.Status, SqliteKeyValueStore::OpenStatus::Opened);
  EXPECT_EQ(reopened.Store->GetInt("Gold"), 340);
  EXPECT_EQ(reopened.Store->GetInt("Fireball"), 3);
}

TEST(KeyValueBatch, AnInnerBatchCountsOnlyWithTheOuterOne) {
  struct Case {
    const char* Name;
    bool CommitInner;
    bool CommitOuter;
    bool OuterReports;  // what the outer Commit() returns
    int Gold;           // then stored
  };
  const Case cases[] = {
      {"both committed", true, true, true, 350},
      {"inner committed, outer abandoned", true, false, false, 500},
      {"inner abandoned, outer committed", false, true, false, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto store = SqliteKeyValueStore::OpenInMemory();
    store->SetInt("Gold", 500);
    {
      KeyValueBatch outer(*store);
      store->SetInt("Fireball", 3);
      {
        KeyValueBatch inner(*store);
        store->SetInt("Gold", 350);
        if (c.CommitInner) {
          EXPECT_TRUE(inner.Commit());
        }
      }
      if (c.CommitOuter) {
        EXPECT_EQ(outer.Commit(), c.OuterReports);
      }
    }
    EXPECT_EQ(store->GetInt("Gold"), c.Gold);
    EXPECT_EQ(store->GetInt("Fireball"), c.Gold == 350 ? 3 : 0);
  }
}

}  // namespace
}  // namespace bw
