/*
 * Keeps reminders as one JSON list under a single store key and shows those whose time has come.
 * Nothing is cached: each operation loads the whole list, and one that changes it saves the whole
 * list back. Deliver must be called for anything to appear; it splits the list by due time, saves
 * what is still to come, then hands the due ones to the presenter in order.
 */
#include "platform/LocalNotifications.h"

#include "platform/DateTimeText.h"
#include "platform/DesktopProgram.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "platform/IKeyValueStore.h"

namespace bw {
namespace {

using namespace std::chrono;

// Equal due times are ordered by id, so the order does not depend on how the list was stored.
bool SortedBefore(const LocalNotifications::Notice& a, const LocalNotifications::Notice& b) {
  return a.Due != b.Due ? a.Due < b.Due : a.Id < b.Id;
}

}  // namespace

LocalNotifications::LocalNotifications(IKeyValueStore& store, IDeviceClock& clock, Presenter presenter)
    : _store(store), _clock(clock), _presenter(std::move(presenter)) {
  // Without a presenter from the caller, reminders go to the desktop through this object's own
  // launcher.
  if (!_presenter) _presenter = [this](const Notice& n) { return ShowOnDesktop(n); };
}

LocalNotifications::~LocalNotifications() = default;

void LocalNotifications::Schedule(int id, double delaySeconds, std::string_view title, std::string_view text) {
  auto notices = Load();
  std::erase_if(notices, [id](const Notice& n) { return n.Id == id; });
  Notice n;
  n.Id = id;
  n.Title = std::string(title);
  n.Text = std::string(text);
  // A negative delay counts as zero, so the reminder is due at the next Deliver. Fractions of the
  // delay are cut off: 90.7 becomes 90 seconds.
  n.Due = time_point_cast<IDeviceClock::TimePoint::duration>(
      _clock.Now() + duration_cast<seconds>(duration<double>(std::max(0.0, delaySeconds))));
  notices.push_back(std::move(n));
  Save(notices);
}

void LocalNotifications::Cancel(int id) {
  auto notices = Load();
  const auto before = notices.size();
  std::erase_if(notices, [id](const Notice& n) { return n.Id == id; });
  // An unknown id leaves the list the same length, and then nothing is written.
  if (notices.size() != before) Save(notices);
}

int LocalNotifications::Deliver() {
  // Done before the early returns, so finished helper programs are collected even when no reminder
  // is due.
  _launcher.Reap();
  if (!_store.HasKey(StoreKey)) return 0;
  auto notices = Load();
  const auto now = _clock.Now();
  std::vector<Notice> due, later;
  // A reminder due exactly now counts as due. The entries are moved out, so notices must not be
  // used after this.
  for (auto& n : notices) (n.Due <= now ? due : later).push_back(std::move(n));
  if (due.empty()) return 0;
  Save(later);  // forgotten before showing, so a crash while showing never repeats them
  std::sort(due.begin(), due.end(), SortedBefore);
  for (const Notice& n : due) {
    // When the presenter returns false the reminder goes to the log instead; it is already gone
    // from the store and still counts in the result.
    if (!_presenter(n)) Log::Info("Reminder {} due: {} - {}", n.Id, n.Title, n.Text);
  }
  return static_cast<int>(due.size());
}

std::vector<LocalNotifications::Notice> LocalNotifications::Scheduled() const {
  auto notices = Load();
  std::sort(notices.begin(), notices.end(), SortedBefore);
  return notices;
}

std::string LocalNotifications::FormatMoment(IDeviceClock::TimePoint t) { return DateTimeText::Format(t); }

// Leaves out untouched when the text cannot be read.
bool LocalNotifications::ParseMoment(std::string_view text, IDeviceClock::TimePoint* out) {
  auto moment = DateTimeText::Parse(text);
  if (moment) *out = *moment;
  return moment.has_value();
}

bool LocalNotifications::ShowOnDesktop(const Notice& notice) {
  const std::string exe = FindProgramOnPath("notify-send");
  if (exe.empty()) return false;
  // Title and text are separate arguments and no shell sees them, so quotes or dollar signs in
  // them need no escaping.
  if (!_launcher.Start(exe, {"--app-name=Brickwork", notice.Title, notice.Text})) {
    Log::Warning("Reminder {}: could not start notify-send", notice.Id);
    return false;
  }
  return true;
}

// A damaged list gives an empty one, while a single damaged reminder is skipped and the others
// kept. The store itself changes only at the next Save.
std::vector<LocalNotifications::Notice> LocalNotifications::Load() const {
  const std::string text = _store.GetString(StoreKey);
  if (text.empty()) return {};
  std::string why;
  auto json = ParseJson(text, &why);
  if (!json || !json->is_array()) {
    Log::Warning("{}: not a list of reminders ({}); starting afresh", StoreKey, json ? "not a list" : why);
    return {};
  }
  std::vector<Notice> notices;
  for (const auto& item : *json) {
    Notice n;
    std::optional<std::int32_t> id;
    // The order matters: value and contains need an object, and reading "Due" from a const item
    // needs the key to exist.
    if (!item.is_object() || !(id = JsonInt(item.value("Id", nlohmann::json()))) || !item.contains("Due") ||
        !item["Due"].is_string() || !ParseMoment(item["Due"].get<std::string>(), &n.Due)) {
      Log::Warning("{}: a reminder that cannot be read is dropped", StoreKey);
      continue;
    }
    n.Id = *id;
    // A missing title, or one that is not text, stays empty and does not cost the reminder.
    if (auto it = item.find("Title"); it != item.end() && it->is_string()) n.Title = it->get<std::string>();
    if (auto it = item.find("Text"); it != item.end() && it->is_string()) n.Text = it->get<std::string>();
    notices.push_back(std::move(n));
  }
  return notices;
}

// Replaces the whole stored list. Due times are written to the second, so a fraction is lost:
// 09:30:00.7 is read back as 09:30:00.
void LocalNotifications::Save(const std::vector<Notice>& notices) {
  auto json = nlohmann::json::array();
  for (const Notice& n : notices)
    json.push_back({{"Id", n.Id}, {"Title", n.Title}, {"Text", n.Text}, {"Due", FormatMoment(n.Due)}});
  // Replace bad UTF-8 rather than fail: a reminder text is never worth losing the schedule.
  _store.SetString(StoreKey, json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace bw
