#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace engine {

/// How the device can reach the network; only NotReachable means "no internet".
enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

/// One network interface as the operating system lists it, all its addresses merged.
struct NetworkInterfaceRecord {
  std::string name;         ///< kernel name, as the route tables spell it ("eth0")
  bool up = false;          ///< administratively up
  bool running = false;     ///< carrier present
  bool loopback = false;    ///< the host talking to itself
  bool hasAddress = false;  ///< holds an IPv4 or a non-link-local IPv6 address
};

/// The kernel's route tables as text; nullopt where a table could not be read.
struct RouteTables {
  std::optional<std::string> ipv4;  ///< the text of /proc/net/route
  std::optional<std::string> ipv6;  ///< the text of /proc/net/ipv6_route
};

/// Reachable via the local network when an up, running, non-loopback interface with an address carries a
/// default route; when no route table could be read, such an interface alone is enough.
[[nodiscard]] NetworkReachability DecideReachability(std::span<const NetworkInterfaceRecord> interfaces,
                                                     const RouteTables& routes);

/// Asks the operating system now (interfaces and route tables); never reports carrier data.
[[nodiscard]] NetworkReachability ProbeOperatingSystemReachability();

/// The network reachability game code reads: a probe's answer kept for about a second of real time, or a
/// forced answer that wins over it. Main thread only.
class Reachability {
 public:
  using Probe = std::function<NetworkReachability()>;                    ///< gives a fresh raw answer
  using Clock = std::function<std::chrono::steady_clock::time_point()>;  ///< reads real time

  /// How long one probe answer is reused.
  static constexpr std::chrono::milliseconds kAnswerLifetime{1000};

  /// Asks the operating system, timed by the steady clock.
  Reachability();
  /// Asks this probe, timed by this clock; both must be callable.
  explicit Reachability(Probe probe, Clock clock = std::chrono::steady_clock::now);

  /// The forced answer when one is set, else the probe's answer, probing again once it is a second old.
  [[nodiscard]] NetworkReachability Current();
  /// True unless Current() is NotReachable.
  [[nodiscard]] bool IsReachable() { return Current() != NetworkReachability::NotReachable; }

  /// Forces every answer to this value; nullopt goes back to the probe.
  void SetOverride(std::optional<NetworkReachability> forced) noexcept { override_ = forced; }
  /// The forced answer, if any.
  [[nodiscard]] std::optional<NetworkReachability> Override() const noexcept { return override_; }

  /// The process's one answer, used by game code that has no access to the app; asks the operating system.
  [[nodiscard]] static Reachability& Default();

 private:
  Probe probe_;
  Clock clock_;
  std::optional<NetworkReachability> override_;
  std::optional<NetworkReachability> cached_;
  std::chrono::steady_clock::time_point cachedAt_{};
};

}  // namespace engine
