/*
 * Decides whether the device is online by looking for a usable default route in the kernel's IPv4
 * and IPv6 tables. A background thread reads the tables, stores the result in an atomic that
 * callers read without locking, and sleeps until the interval passes or the destructor wakes it.
 * The mutex guards only the stop flag.
 */
#include "platform/DeviceReachability.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bw {
namespace {

constexpr unsigned long RouteUp = 0x0001;      // RTF_UP
constexpr unsigned long RouteReject = 0x0200;  // RTF_REJECT: an "unreachable" route

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The whole word must be hexadecimal: "0003" gives 3, while an empty word or one with other
// characters left over is refused.
bool ParseHex(const std::string& text, unsigned long& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out, 16);
  return !text.empty() && ec == std::errc() && p == end;
}

bool AllZero(const std::string& hex) { return !hex.empty() && hex.find_first_not_of('0') == std::string::npos; }

std::string ReadSmallFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  char buffer[4096];
  // The last, partly filled block makes read fail, so gcount is checked to keep its bytes.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > (1u << 20)) break;  // a route table is never this long
  }
  return text;
}

}  // namespace

bool DeviceReachability::HasDefaultRouteV4(std::string_view routeTable) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT (a header line first)
  std::istringstream in{std::string(routeTable)};
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const auto w = Words(line);
    if (w.size() < 8 || w[0] == "lo") continue;
    unsigned long flags = 0;
    if (!ParseHex(w[3], flags)) continue;
    // Destination and mask both zero mean the route matches every address. Flags 0003 pass, while
    // 0201 is up but rejecting and does not.
    if (AllZero(w[1]) && AllZero(w[7]) && (flags & RouteUp) && !(flags & RouteReject)) return true;
  }
  return false;
}

bool DeviceReachability::HasDefaultRouteV6(std::string_view routeTable) {
  // dest dest_len src src_len next_hop metric refcnt use flags iface (no header)
  std::istringstream in{std::string(routeTable)};
  for (std::string line; std::getline(in, line);) {
    const auto w = Words(line);
    if (w.size() < 10 || w[9] == "lo") continue;
    unsigned long flags = 0;
    // An IPv6 address is 32 hex digits here, and w[1] is its prefix length, so zero in both is the
    // default route.
    if (w[0].size() != 32 || !ParseHex(w[8], flags)) continue;
    if (AllZero(w[0]) && AllZero(w[1]) && (flags & RouteUp) && !(flags & RouteReject)) return true;
  }
  return false;
}

bool DeviceReachability::CheckNow(const std::filesystem::path& procNet) {
  // A table that cannot be read gives empty text and so counts as having no route; the IPv6 table
  // is read only when IPv4 has none.
  return HasDefaultRouteV4(ReadSmallFile(procNet / "route")) ||
         HasDefaultRouteV6(ReadSmallFile(procNet / "ipv6_route"));
}

DeviceReachability::DeviceReachability(std::filesystem::path procNet, std::chrono::milliseconds interval)
    : _procNet(std::move(procNet)), _interval(interval), _thread([this] { Run(); }) {}

DeviceReachability::~DeviceReachability() {
  {
    // Setting the flag under the mutex keeps the wake-up from falling between the thread's test of
    // _stop and its wait, which would delay the join by a full interval.
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
}

void DeviceReachability::Run() {
  std::unique_lock lock(_mutex);
  while (!_stop) {
    // The lock is not held while files are read, only around the flag and the wait.
    lock.unlock();
    _state.store(CheckNow(_procNet) ? State::Online : State::Offline);
    lock.lock();
    _wake.wait_for(lock, _interval, [this] { return _stop; });
  }
}

}  // namespace bw
