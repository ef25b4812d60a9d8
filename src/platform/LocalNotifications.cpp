#include "platform/LocalNotifications.h"

#include "platform/DateTimeText.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/IKeyValueStore.h"

namespace bw {
namespace {

using namespace std::chrono;

bool SortedBefore(const LocalNotifications::Notice& a, const LocalNotifications::Notice& b) {
  return a.Due != b.Due ? a.Due < b.Due : a.Id < b.Id;
}

// notify-send's full path, or "" when PATH has none. Looked up again only when PATH changes.
std::string NotifySendPath() {
  static std::string s_lastPathVariable, s_found;
  static bool s_looked = false;
  const char* env = std::getenv("PATH");
  const std::string variable = env ? env : "";
  if (s_looked && variable == s_lastPathVariable) return s_found;
  s_looked = true;
  s_lastPathVariable = variable;
  s_found.clear();
  std::string_view dirs = variable;
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    if (dir.empty()) continue;  // an empty entry would mean the working folder: not trusted
    const std::string candidate = std::string(dir) + "/notify-send";
    if (::access(candidate.c_str(), X_OK) == 0) {
      s_found = candidate;
      break;
    }
  }
  return s_found;
}

}  // namespace

LocalNotifications::LocalNotifications(IKeyValueStore& store, IDeviceClock& clock, Presenter presenter)
    : _store(store), _clock(clock), _presenter(std::move(presenter)) {
  if (!_presenter) _presenter = [this](const Notice& n) { return ShowOnDesktop(n); };
}

LocalNotifications::~LocalNotifications() { ReapChildren(); }

void LocalNotifications::Schedule(int id, double delaySeconds, std::string_view title, std::string_view text) {
  auto notices = Load();
  std::erase_if(notices, [id](const Notice& n) { return n.Id == id; });
  Notice n;
  n.Id = id;
  n.Title = std::string(title);
  n.Text = std::string(text);
  n.Due = time_point_cast<IDeviceClock::TimePoint::duration>(
      _clock.Now() + duration_cast<seconds>(duration<double>(std::max(0.0, delaySeconds))));
  notices.push_back(std::move(n));
  Save(notices);
}

void LocalNotifications::Cancel(int id) {
  auto notices = Load();
  const auto before = notices.size();
  std::erase_if(notices, [id](const Notice& n) { return n.Id == id; });
  if (notices.size() != before) Save(notices);
}

int LocalNotifications::Deliver() {
  ReapChildren();
  if (!_store.HasKey(StoreKey)) return 0;
  auto notices = Load();
  const auto now = _clock.Now();
  std::vector<Notice> due, later;
  for (auto& n : notices) (n.Due <= now ? due : later).push_back(std::move(n));
  if (due.empty()) return 0;
  Save(later);  // forgotten before showing, so a crash while showing never repeats them
  std::sort(due.begin(), due.end(), SortedBefore);
  for (const Notice& n : due) {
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

bool LocalNotifications::ParseMoment(std::string_view text, IDeviceClock::TimePoint* out) {
  auto moment = DateTimeText::Parse(text);
  if (moment) *out = *moment;
  return moment.has_value();
}

bool LocalNotifications::ShowOnDesktop(const Notice& notice) {
  const std::string exe = NotifySendPath();
  if (exe.empty()) return false;
  // Everything the child needs is prepared before fork: after it only exec-safe calls.
  std::string appName = "--app-name=Brickwork";
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), appName.data(), const_cast<char*>(notice.Title.c_str()),
                          const_cast<char*>(notice.Text.c_str()), nullptr};
  const pid_t pid = ::fork();
  if (pid < 0) {
    Log::Warning("Reminder {}: could not start notify-send", notice.Id);
    return false;
  }
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      ::dup2(devNull, STDIN_FILENO);
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
    }
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  _children.push_back(pid);
  return true;
}

void LocalNotifications::ReapChildren() {
  std::erase_if(_children, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || r < 0;  // finished, or not ours any more
  });
}

std::vector<LocalNotifications::Notice> LocalNotifications::Load() const {
  const std::string text = _store.GetString(StoreKey);
  if (text.empty()) return {};
  auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_array()) {
    Log::Warning("{}: not a list of reminders; starting afresh", StoreKey);
    return {};
  }
  std::vector<Notice> notices;
  for (const auto& item : json) {
    Notice n;
    if (!item.is_object() || !item.contains("Id") || !item["Id"].is_number_integer() || !item.contains("Due") ||
        !item["Due"].is_string() || !ParseMoment(item["Due"].get<std::string>(), &n.Due)) {
      Log::Warning("{}: a reminder that cannot be read is dropped", StoreKey);
      continue;
    }
    n.Id = item["Id"].get<int>();
    if (auto it = item.find("Title"); it != item.end() && it->is_string()) n.Title = it->get<std::string>();
    if (auto it = item.find("Text"); it != item.end() && it->is_string()) n.Text = it->get<std::string>();
    notices.push_back(std::move(n));
  }
  return notices;
}

void LocalNotifications::Save(const std::vector<Notice>& notices) {
  auto json = nlohmann::json::array();
  for (const Notice& n : notices)
    json.push_back({{"Id", n.Id}, {"Title", n.Title}, {"Text", n.Text}, {"Due", FormatMoment(n.Due)}});
  // Replace bad UTF-8 rather than fail: a reminder text is never worth losing the schedule.
  _store.SetString(StoreKey, json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace bw
