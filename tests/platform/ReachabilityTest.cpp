// The device's internet check: the kernel's route tables read for a default route out (not
// through loopback, not a reject route), and the background check that answers at once.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/DeviceReachability.h"
#include "platform/StoreTestFolder.h"

namespace bw {
namespace {

constexpr const char* V4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

struct RouteCase {
  const char* Name;
  const char* Rows;
  bool Online;
};

TEST(ReachabilityTest, IPv4DefaultRoute) {
  const RouteCase cases[] = {
      {"default via eth0", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
      {"only the local network", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},
      {"default route that is down", "wlan0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"default through loopback", "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"reject route", "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"garbled row", "eth0\t00000000\tzz\tnot-hex\n", false},
      {"empty table", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DeviceReachability::HasDefaultRouteV4(std::string(V4Header) + c.Rows), c.Online);
  }
  EXPECT_FALSE(DeviceReachability::HasDefaultRouteV4(""));  // no header either
}

TEST(ReachabilityTest, IPv6DefaultRoute) {
  const std::string zero(32, '0');
  const std::string hop = "fd000000000000000000000000000001";
  auto row = [&](const std::string& dest, const char* len, const char* flags, const char* iface) {
    return dest + " " + len + " " + zero + " 00 " + hop + " 00000400 00000002 00000000 " + flags + "     " + iface +
           "\n";
  };
  const std::string local = row("fe800000000000000000000000000000", "40", "00000001", "eth0");
  EXPECT_TRUE(DeviceReachability::HasDefaultRouteV6(local + row(zero, "00", "00000003", "eth0")));
  EXPECT_FALSE(DeviceReachability::HasDefaultRouteV6(local));
  EXPECT_FALSE(DeviceReachability::HasDefaultRouteV6(row(zero, "00", "00200200", "lo")));    // "unreachable" default
  EXPECT_FALSE(DeviceReachability::HasDefaultRouteV6(row(zero, "00", "00000201", "eth0")));  // reject
  EXPECT_FALSE(DeviceReachability::HasDefaultRouteV6("short row\n"));
}

TEST(ReachabilityTest, BackgroundCheckReadsTheTablesOfItsFolder) {
  storetest::StoreTestFolder offline;  // no tables at all: no way out
  storetest::StoreTestFolder online;
  std::ofstream(online.Path() / "route") << V4Header << "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  EXPECT_FALSE(DeviceReachability::CheckNow(offline.Path()));
  EXPECT_TRUE(DeviceReachability::CheckNow(online.Path()));

  DeviceReachability device(offline.Path(), std::chrono::milliseconds(10));
  // The first read comes at once; a busy machine may still keep the thread waiting a while.
  for (int i = 0; i < 10000 && !device.Checked(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(device.Checked());
  EXPECT_FALSE(device.HasInternet());
}

}  // namespace
}  // namespace bw
