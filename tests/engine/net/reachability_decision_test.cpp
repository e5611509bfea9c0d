/*
 * Checks how DecideReachability turns a list of interface records and the text of two route tables
 * into one answer. Small builder functions supply interfaces in fixed states, and string constants
 * supply the tables, most of them a subnet-only base with one more entry appended. A table of
 * cases pairs the two inputs with the expected result. The last test calls the real system probe,
 * where only the set of allowed answers can be checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/net/reachability.h"

namespace engine {
namespace {

constexpr auto kNot = NetworkReachability::NotReachable;
constexpr auto kLan = NetworkReachability::ReachableViaLocalAreaNetwork;

// The records are filled by position: name, up, carrier, loopback, has an address. The builders
// differ from Wired() in the flags their names mention, so a case that fails points at one
// condition.
NetworkInterfaceRecord Loopback() {
  return {"lo", true, true, true, true};
}
NetworkInterfaceRecord Wired() {
  return {"eth0", true, true, false, true};
}
// The address flag stays true here, so having an address must not be enough to count as usable.
NetworkInterfaceRecord WiredDown() {
  return {"eth0", false, false, false, true};
}
NetworkInterfaceRecord WiredUnplugged() {
  return {"eth0", true, false, false, true};
}
NetworkInterfaceRecord WiredNoAddress() {
  return {"eth0", true, true, false, false};
}
NetworkInterfaceRecord WirelessDown() {
  return {"wlan0", false, false, false, true};
}

const char* const kIpv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// The strings below are built from this one at start-up, so it has to stay defined above them.
const std::string kIpv4SubnetOnly = std::string(kIpv4Header) +
                                    "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                                    "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n";
// Destination and mask of zero make this the default entry. Flags 0003 combine up (1) with gateway
// (2).
const std::string kIpv4DefaultViaWired =
    kIpv4SubnetOnly + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
const std::string kIpv4DefaultViaWireless =
    kIpv4SubnetOnly + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
// Flags 0002 keep the gateway bit but drop the up bit, so the entry matches every destination and
// still must not count.
const std::string kIpv4DefaultNotUp =
    kIpv4SubnetOnly + "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";

// These lines have no header. The prefix length is in hex, so 40 means 64 bits, while a default
// route has length 00.
const std::string kIpv6SubnetOnly =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n";
const std::string kIpv6DefaultViaWired =
    kIpv6SubnetOnly +
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fe800000000000000000000000000001 00000400 00000003 00000000 00000003     eth0\n";
// What the kernel lists when there is no IPv6 default route: a rejecting entry on loopback.
const std::string kIpv6RejectOnLoopback =
    kIpv6SubnetOnly +
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

TEST(ReachabilityDecision, NeedsAUsableInterfaceCarryingADefaultRoute) {
  struct Case {
    const char* what;
    std::vector<NetworkInterfaceRecord> interfaces;
    // Either table may be nullopt, meaning it could not be read. With both missing, a usable
    // interface alone gives kLan. One readable table without a default gives kNot, even if the
    // other is missing.
    RouteTables routes;
    NetworkReachability expected;
  };
  const Case cases[] = {
      {"no interfaces at all", {}, {kIpv4DefaultViaWired, kIpv6DefaultViaWired}, kNot},
      {"loopback only", {Loopback()}, {kIpv4SubnetOnly, kIpv6SubnetOnly}, kNot},
      {"wired with address, no default route",
       {Loopback(), Wired()},
       {kIpv4SubnetOnly, kIpv6SubnetOnly},
       kNot},
      {"IPv4 default route", {Loopback(), Wired()}, {kIpv4DefaultViaWired, kIpv6SubnetOnly}, kLan},
      {"IPv6 default route only", {Loopback(), Wired()}, {kIpv4SubnetOnly, kIpv6DefaultViaWired}, kLan},
      {"IPv6 table alone, IPv4 unreadable", {Wired()}, {std::nullopt, kIpv6DefaultViaWired}, kLan},
      {"readable table without default, other unreadable", {Wired()}, {kIpv4SubnetOnly, std::nullopt}, kNot},
      {"default route through a down interface",
       {WiredDown()},
       {kIpv4DefaultViaWired, kIpv6DefaultViaWired},
       kNot},
      {"interface up but no carrier", {WiredUnplugged()}, {kIpv4DefaultViaWired, std::nullopt}, kNot},
      {"interface without an address", {WiredNoAddress()}, {kIpv4DefaultViaWired, std::nullopt}, kNot},
      {"default route on a down interface, another one up",
       {Wired(), WirelessDown()},
       {kIpv4DefaultViaWireless, kIpv6SubnetOnly},
       kNot},
      {"default route entry not marked up", {Wired()}, {kIpv4DefaultNotUp, kIpv6SubnetOnly}, kNot},
      {"rejecting IPv6 default on loopback",
       {Loopback(), Wired()},
       {kIpv4SubnetOnly, kIpv6RejectOnLoopback},
       kNot},
      {"garbled tables", {Wired()}, {"eth0 00000000\nnonsense\n\n", "00 00\n"}, kNot},
      {"tables unreadable, usable interface", {Loopback(), Wired()}, {std::nullopt, std::nullopt}, kLan},
      {"tables unreadable, loopback only", {Loopback()}, {std::nullopt, std::nullopt}, kNot},
      {"tables unreadable, interface down", {WiredDown()}, {std::nullopt, std::nullopt}, kNot},
  };
  for (const Case& c : cases) {
    // A failed row prints its description and the loop goes on to the remaining rows.
    EXPECT_EQ(DecideReachability(c.interfaces, c.routes), c.expected) << c.what;
  }
}

TEST(ReachabilityDecision, OperatingSystemProbeAnswersWithoutClaimingCarrierData) {
  // Whatever this machine's network is, the probe returns and names a desktop answer.
  const NetworkReachability answer = ProbeOperatingSystemReachability();
  EXPECT_TRUE(answer == kNot || answer == kLan) << static_cast<int>(answer);
}

}  // namespace
}  // namespace engine
