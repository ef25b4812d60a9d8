#pragma once
// Reminders shown by the device while the game is closed ("Level 5 is waiting for you").
// An id names one reminder: scheduling an id again replaces it; cancelling an unknown id
// does nothing.

#include <string_view>

namespace bw {

class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  // delaySeconds from now on the device's calendar clock; title and text are UTF-8.
  virtual void Schedule(int id, double delaySeconds, std::string_view title, std::string_view text) = 0;
  virtual void Cancel(int id) = 0;
};

}  // namespace bw
