#pragma once
// The device's own answer: a network interface other than loopback that carries a default
// route (IPv4 or IPv6), read from the kernel's route tables. The tables are read on a
// background thread, at once and then every few seconds, so asking never costs a frame;
// until the first read has finished the answer is "online".
//
// Nothing is sent over the network: a device with a route out counts as connected, as a
// phone with Wi-Fi or mobile data does.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/IReachability.h"

namespace bw {

class DeviceReachability final : public IReachability {
 public:
  // procNet: the folder of the kernel's route tables (tests pass their own).
  explicit DeviceReachability(std::filesystem::path procNet = "/proc/net",
                              std::chrono::milliseconds interval = std::chrono::seconds(5));
  ~DeviceReachability() override;
  DeviceReachability(const DeviceReachability&) = delete;
  DeviceReachability& operator=(const DeviceReachability&) = delete;

  bool HasInternet() const override { return _state.load() != State::Offline; }
  bool Checked() const { return _state.load() != State::Unknown; }

  // One table's answer: a default route that is up, on an interface other than loopback.
  static bool HasDefaultRouteV4(std::string_view routeTable);  // the text of /proc/net/route
  static bool HasDefaultRouteV6(std::string_view routeTable);  // the text of /proc/net/ipv6_route
  static bool CheckNow(const std::filesystem::path& procNet);

 private:
  enum class State { Unknown, Offline, Online };
  void Run();

  std::filesystem::path _procNet;
  std::chrono::milliseconds _interval;
  std::atomic<State> _state{State::Unknown};
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _stop = false;
  std::thread _thread;  // last: starts once everything above is ready
};

}  // namespace bw
