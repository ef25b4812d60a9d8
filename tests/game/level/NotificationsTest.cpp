// Local reminders: the schedule kept in the player's store (it survives a restart), replacing
// and cancelling by id, delivery of due reminders, and the desktop presenter starting
// notify-send with an argument vector (no shell) without waiting for it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "platform/LocalNotifications.h"
#include "platform/SqliteKeyValueStore.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

using namespace std::chrono_literals;
using Notice = LocalNotifications::Notice;

class NotificationsTest : public ::testing::Test {
 protected:
  NotificationsTest() : store(SqliteKeyValueStore::Open(folder.Path()).Store), clock(Start()) {}
  static IDeviceClock::TimePoint Start() {
    IDeviceClock::TimePoint t;
    EXPECT_TRUE(LocalNotifications::ParseMoment("2031-03-04T05:06:07Z", &t));
    return t;
  }
  LocalNotifications Make() {
    return LocalNotifications(*store, clock, [this](const Notice& n) {
      shown.push_back(n);
      return true;
    });
  }

  storetest::StoreTestFolder folder;
  std::unique_ptr<IKeyValueStore> store;
  ManualDeviceClock clock;
  std::vector<Notice> shown;
};

TEST_F(NotificationsTest, TheScheduleLivesInTheStoreAndIdsReplaceOrCancel) {
  {
    auto n = Make();
    n.Schedule(1002, 48 * 3600.0, "Brickwork", "later");
    n.Schedule(1001, 24 * 3600.0, "Brickwork", "first \U0001F680");
    n.Schedule(1003, 60.0, "Brickwork", "old text");
    n.Schedule(1003, 96 * 3600.0, "Brickwork", "new text");  // same id: replaced
    n.Cancel(1002);
    n.Cancel(4242);  // unknown: nothing
  }
  EXPECT_NE(store->GetString(LocalNotifications::StoreKey).find("\"Due\":\"2031-03-05T05:06:07+00:00\""),
            std::string::npos);

  auto again = Make();  // a restart reads the same schedule
  const auto s = again.Scheduled();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].Id, 1001);
  EXPECT_EQ(s[0].Text, "first \U0001F680");
  EXPECT_EQ(s[0].Due, clock.Now() + 24h);
  EXPECT_EQ(s[1].Id, 1003);
  EXPECT_EQ(s[1].Text, "new text");
  EXPECT_EQ(s[1].Due, clock.Now() + 96h);
}

TEST_F(NotificationsTest, DueRemindersAreShownOnceEarliestFirst) {
  auto n = Make();
  n.Schedule(2, 7200.0, "T", "two hours");
  n.Schedule(1, 3600.0, "T", "one hour");
  n.Schedule(3, 86400.0, "T", "a day");
  EXPECT_EQ(n.Deliver(), 0);
  clock.Advance(2h);
  EXPECT_EQ(n.Deliver(), 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Text, "one hour");
  EXPECT_EQ(shown[1].Text, "two hours");
  EXPECT_EQ(n.Deliver(), 0);
  ASSERT_EQ(n.Scheduled().size(), 1u);
  EXPECT_EQ(n.Scheduled()[0].Id, 3);
}

TEST_F(NotificationsTest, AScheduleThatCannotBeReadStartsAfresh) {
  store->SetString(
      LocalNotifications::StoreKey,
      R"([{"Id": 1, "Due": "yesterday"}, {"Id": 2, "Title": "T", "Text": "ok", "Due": "2031-03-04T05:06:08Z"}])");
  auto n = Make();
  Log::ScopedCapture log;
  ASSERT_EQ(n.Scheduled().size(), 1u);  // the unreadable one is dropped, the good one kept
  EXPECT_TRUE(log.Contains("cannot be read"));
  store->SetString(LocalNotifications::StoreKey, "{not json");
  EXPECT_TRUE(n.Scheduled().empty());
  n.Schedule(5, 10.0, "T", "x");
  EXPECT_EQ(n.Scheduled().size(), 1u);
}

TEST(NotificationMomentTest, MomentsRoundTripAndBadTextIsRefused) {
  IDeviceClock::TimePoint t;
  ASSERT_TRUE(LocalNotifications::ParseMoment("2024-02-29T23:59:59Z", &t));
  EXPECT_EQ(LocalNotifications::FormatMoment(t), "2024-02-29T23:59:59+00:00");
  // The same moment written with other offsets, or with a fraction, reads back the same.
  for (const char* same : {"2024-02-29T23:59:59+00:00", "2024-03-01T00:59:59+01:00", "2024-02-29T18:29:59-05:30",
                           "2024-02-29T23:59:59.000Z"}) {
    IDeviceClock::TimePoint u;
    ASSERT_TRUE(LocalNotifications::ParseMoment(same, &u)) << same;
    EXPECT_EQ(u, t) << same;
  }
  for (const char* bad : {"2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-01-01T24:00:00Z",
                          "2024-01-01 00:00:00Z", "2024-01-01T00:00:00", "2024-01-01T00:00:00+1:00",
                          "2024-01-01T00:00:00+01:00junk", "2024-01-01T00:00:00.Z", ""})
    EXPECT_FALSE(LocalNotifications::ParseMoment(bad, &t)) << bad;
}

// A stand-in notify-send on PATH that writes each argument on its own line.
class DesktopNotifyTest : public NotificationsTest {
 protected:
  DesktopNotifyTest() {
    const char* path = std::getenv("PATH");
    _oldPath = path ? path : "";
    out = bin.Path() / "args.txt";
    const auto script = bin.Path() / "notify-send";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
                          << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    ::chmod(script.c_str(), 0700);
    ::setenv("PATH", (bin.Path().string() + ":/usr/bin:/bin").c_str(), 1);
  }
  ~DesktopNotifyTest() override { ::setenv("PATH", _oldPath.c_str(), 1); }

  std::string WaitForOutput() {
    // At most 20 s: the child is a shell, which a busy machine may be slow to start.
    for (int i = 0; i < 2000 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(10ms);
    return storetest::ReadBytes(out);
  }

  storetest::StoreTestFolder bin;
  std::filesystem::path out;
  std::string _oldPath;
};

TEST_F(DesktopNotifyTest, NotifySendGetsTheTextsAsArgumentsNeverThroughAShell) {
  LocalNotifications n(*store, clock);  // the desktop presenter
  const std::string text = "Level 7 is waiting; $(touch " + (bin.Path() / "pwned").string() + ") `id` \U0001F680";
  n.Schedule(1001, 1.0, "Brick \"work\"", text);
  clock.Advance(2s);
  EXPECT_EQ(n.Deliver(), 1);  // returns at once; the child runs on its own
  EXPECT_EQ(WaitForOutput(), "--app-name=Brickwork\nBrick \"work\"\n" + text + "\n");
  EXPECT_FALSE(std::filesystem::exists(bin.Path() / "pwned"));
  EXPECT_TRUE(n.Scheduled().empty());
}

TEST_F(DesktopNotifyTest, WithoutNotifySendDueRemindersAreOnlyLogged) {
  ::setenv("PATH", bin.Path().string().c_str(), 1);
  std::filesystem::remove(bin.Path() / "notify-send");
  LocalNotifications n(*store, clock);
  n.Schedule(1, 0.0, "Brickwork", "hello");
  Log::ScopedCapture log;
  EXPECT_EQ(n.Deliver(), 1);
  EXPECT_TRUE(log.Contains("Reminder 1 due: Brickwork - hello"));
}

}  // namespace
}  // namespace bw
