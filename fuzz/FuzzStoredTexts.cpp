// Texts the game keeps in the player's store and reads back: moments, the reminders' schedule,
// the tasks' progress and the purchase ledger's entries. The input is all of them at once.

#include <memory>
#include <string>

#include "FuzzTarget.h"
#include "engine/Clock.h"
#include "game/store/PurchaseLedger.h"
#include "game/tasks/TasksModel.h"
#include "platform/DateTimeText.h"
#include "platform/LocalNotifications.h"
#include "platform/SqliteKeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bw::fuzz::Quiet();
  static const std::unique_ptr<bw::SqliteKeyValueStore> store = bw::SqliteKeyValueStore::OpenInMemory();
  static bw::ManualDeviceClock clock{bw::IDeviceClock::TimePoint{std::chrono::hours(24 * 365 * 56)}};
  const std::string_view text = bw::fuzz::Text(data, size);

  if (auto moment = bw::DateTimeText::Parse(text)) (void)bw::DateTimeText::Format(*moment);

  store->SetString(bw::LocalNotifications::StoreKey, text);
  {
    bw::LocalNotifications reminders(*store, clock, [](const bw::LocalNotifications::Notice&) { return true; });
    (void)reminders.Scheduled();
  }

  bw::TasksModel tasks;
  std::string error;
  if (bw::TasksModel::FromJson(text, tasks, &error)) (void)tasks.ToJson();

  store->SetString(std::string(bw::PurchaseLedger::KeyPrefix) + "order-1", text);
  bw::PurchaseLedger ledger(*store);
  (void)ledger.Find("order-1");
  return 0;
}
