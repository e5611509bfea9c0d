/*
 * Judges whether the machine has a network from its interface list and the Linux route tables,
 * without contacting any host, so a positive answer promises a route and not a working remote end.
 * ProbeOperatingSystemReachability gathers the data and DecideReachability judges it from its
 * arguments alone. Reachability puts a forced answer and a short-lived cache in front of whichever
 * probe it was given.
 */
#include "engine/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::string_view kModule = "net";

bool IsUsable(const NetworkInterfaceRecord& record) {
  return record.up && record.running && !record.loopback && record.hasAddress;
}

bool IsUsableInterface(std::span<const NetworkInterfaceRecord> interfaces, std::string_view name) {
  return std::any_of(interfaces.begin(), interfaces.end(), [name](const NetworkInterfaceRecord& record) {
    return record.name == name && IsUsable(record);
  });
}

std::optional<unsigned> ParseHex(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be hex digits: empty text, "12x" and a "0x" prefix all give nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsLiveRoute(std::string_view flagsText) {
  const std::optional<unsigned> flags = ParseHex(flagsText);
  // Flags that do not parse count as a dead route.
  return flags && (*flags & RTF_UP) != 0 && (*flags & RTF_REJECT) == 0;
}

// Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is the header.
bool HasIpv4DefaultRoute(std::span<const NetworkInterfaceRecord> interfaces, const std::string& table) {
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags, refCount, use, metric, mask;
    if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
    if (ParseHex(destination) != 0u || ParseHex(mask) != 0u) continue;
    // A failing default route does not end the search, as a later line may hold one on a usable
    // interface.
    if (IsLiveRoute(flags) && IsUsableInterface(interfaces, iface)) return true;
  }
  return false;
}

// Columns: destination, prefix length, source, source prefix length, next hop, metric, refcount, use,
// flags, interface. The default route is ::/0; a rejecting one on loopback means "no route".
bool HasIpv6DefaultRoute(std::span<const NetworkInterfaceRecord> interfaces, const std::string& table) {
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, iface;
    if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >>
          flags >> iface)) {
      continue;
    }
    // An address of 32 hex digits does not fit in an unsigned, so it is compared as text.
    const bool allZero = destination.size() == 32 && destination.find_first_not_of('0') == std::string::npos;
    if (!allZero || ParseHex(prefix) != 0u) continue;
    if (IsLiveRoute(flags) && IsUsableInterface(interfaces, iface)) return true;
  }
  return false;
}

bool IsLinkLocal(const in6_addr& address) {
  // Matches fe80::/10. The mask keeps the top two bits of the second byte, so fe80 to febf match
  // and fec0 does not.
  return address.s6_addr[0] == 0xfe && (address.s6_addr[1] & 0xc0) == 0x80;
}

std::optional<std::vector<NetworkInterfaceRecord>> ListInterfaces() {
  ifaddrs* rawList = nullptr;
  if (getifaddrs(&rawList) != 0) {
    log::Warn(kModule, "cannot list network interfaces ({}); treating the network as not reachable",
              std::strerror(errno));
    return std::nullopt;
  }
  // Owns the list from here on, so it is freed on every way out, including an exception from the
  // vector.
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(rawList, &freeifaddrs);
  std::vector<NetworkInterfaceRecord> records;
  // The system lists an interface once per address, so entries are merged by name. hasAddress is
  // only ever set, so an entry without a useful address cannot undo an earlier one.
  for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_name == nullptr) continue;
    auto record = std::find_if(records.begin(), records.end(), [entry](const NetworkInterfaceRecord& known) {
      return known.name == entry->ifa_name;
    });
    if (record == records.end()) {
      NetworkInterfaceRecord fresh;
      fresh.name = entry->ifa_name;
      records.push_back(std::move(fresh));
      // The push may have moved the storage, so the iterator is taken afresh.
      record = std::prev(records.end());
    }
    record->up = (entry->ifa_flags & IFF_UP) != 0;
    record->running = (entry->ifa_flags & IFF_RUNNING) != 0;
    record->loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    const sockaddr* address = entry->ifa_addr;
    if (address == nullptr) continue;
    if (address->sa_family == AF_INET) record->hasAddress = true;
    if (address->sa_family == AF_INET6) {
      sockaddr_in6 ipv6{};
      std::memcpy(&ipv6, address, sizeof ipv6);  // the list's storage need not be aligned for the cast
      if (!IsLinkLocal(ipv6.sin6_addr)) record->hasAddress = true;
    }
  }
  return records;
}

std::optional<std::string> ReadTextFile(const char* path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::ostringstream text;
  // Reads to the end of the stream instead of asking for a size, as files under /proc report a
  // size of 0. An empty file gives an empty string, which counts as a table without routes and not
  // as an unreadable one.
  text << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace

NetworkReachability DecideReachability(std::span<const NetworkInterfaceRecord> interfaces,
                                       const RouteTables& routes) {
  if (std::none_of(interfaces.begin(), interfaces.end(), IsUsable)) return NetworkReachability::NotReachable;
  // Without any route table the interface check is all we know.
  if (!routes.ipv4 && !routes.ipv6) return NetworkReachability::ReachableViaLocalAreaNetwork;
  // A default route in either family is enough, and a table that could not be read adds nothing.
  const bool hasDefault = (routes.ipv4 && HasIpv4DefaultRoute(interfaces, *routes.ipv4)) ||
                          (routes.ipv6 && HasIpv6DefaultRoute(interfaces, *routes.ipv6));
  return hasDefault ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

NetworkReachability ProbeOperatingSystemReachability() {
  const std::optional<std::vector<NetworkInterfaceRecord>> interfaces = ListInterfaces();
  if (!interfaces) return NetworkReachability::NotReachable;
  const RouteTables routes{ReadTextFile("/proc/net/route"), ReadTextFile("/proc/net/ipv6_route")};
  return DecideReachability(*interfaces, routes);
}

Reachability::Reachability() : Reachability(ProbeOperatingSystemReachability) {}

Reachability::Reachability(Probe probe, Clock clock) : probe_(std::move(probe)), clock_(std::move(clock)) {
  // The asserts test the members, because the parameters have already been moved from.
  assert(probe_ && "Reachability needs a probe");
  assert(clock_ && "Reachability needs a clock");
}

NetworkReachability Reachability::Current() {
  // A forced answer touches neither the clock nor the cache, so once it is lifted, a cached answer
  // that is still young enough is used again.
  if (override_) return *override_;
  const auto now = clock_();
  // An answer probed at 5.0 s serves until just before 6.0 s. The time is read before the probe
  // runs, so a slow probe uses up part of its own answer's lifetime.
  if (!cached_ || now - cachedAt_ >= kAnswerLifetime) {
    cached_ = probe_();
    cachedAt_ = now;
  }
  return *cached_;
}

Reachability& Reachability::Default() {
  // Built on the first call and shared by all callers, so an override set through it holds for
  // each of them.
  static Reachability process;
  return process;
}

}  // namespace engine
