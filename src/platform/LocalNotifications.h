#pragma once
// Local reminders kept in the player's store, so they survive a restart: a JSON text under
// "NotificationSchedule" holding each reminder's id, title, text and due moment (ISO-8601 with an offset,
// UTC, on the device clock). Deliver() shows those that are due and forgets them.
//
// Showing goes through a presenter. The default one uses the desktop's notification service
// when `notify-send` is on PATH: it starts it with an argument vector (never a shell) and does
// not wait for it (finished children are reaped on later calls). With no service, due
// reminders are only logged. Tests pass their own presenter and read Scheduled().

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "engine/Clock.h"
#include "platform/ILocalNotifications.h"

namespace bw {

class IKeyValueStore;

class LocalNotifications final : public ILocalNotifications {
 public:
  static constexpr const char* StoreKey = "NotificationSchedule";

  struct Notice {
    int Id = 0;
    std::string Title;
    std::string Text;
    IDeviceClock::TimePoint Due{};
  };
  // Shows one notice; returns false when it could not be shown (it is then dropped anyway).
  using Presenter = std::function<bool(const Notice&)>;

  // store and clock are not owned and must outlive this. An empty presenter = the desktop's.
  LocalNotifications(IKeyValueStore& store, IDeviceClock& clock, Presenter presenter = {});
  ~LocalNotifications() override;
  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;

  void Schedule(int id, double delaySeconds, std::string_view title, std::string_view text) override;
  void Cancel(int id) override;

  // Shows every notice whose moment has come, earliest first, and removes it; returns how many.
  // Cheap when nothing is due; never blocks (call it at start-up and now and then).
  int Deliver();
  std::vector<Notice> Scheduled() const;  // sorted by due moment, then id

  // Moments as stored: "2025-01-31T12:00:00Z" (whole seconds, UTC).
  static std::string FormatMoment(IDeviceClock::TimePoint t);
  static bool ParseMoment(std::string_view text, IDeviceClock::TimePoint* out);

  // The desktop presenter: false when notify-send is not on PATH or could not be started.
  bool ShowOnDesktop(const Notice& notice);

 private:
  std::vector<Notice> Load() const;
  void Save(const std::vector<Notice>& notices);
  void ReapChildren();

  IKeyValueStore& _store;
  IDeviceClock& _clock;
  Presenter _presenter;
  std::vector<pid_t> _children;  // started notify-send processes not reaped yet
};

}  // namespace bw
