#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sdk {

/// State of the most recent fetch.
enum class FetchStatus { Success = 0, Failure = 1, Pending = 2 };
/// Why the most recent fetch failed; Invalid while no fetch has failed.
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };
/// How one fetch request ended, as its continuation sees it.
enum class FetchOutcome { Completed, Faulted, Cancelled };

/// Short name of a status for log lines ("Success", "Failure", "Pending").
[[nodiscard]] std::string_view FetchStatusName(FetchStatus status) noexcept;

/// Values configured on a remote server, with local defaults. Fetched values apply only after Activate.
/// Fetch may be called from any thread; everything else, and every continuation, runs on the main thread.
class RemoteValues {
 public:
  virtual ~RemoteValues() = default;

  /// Values reported for keys the server does not configure; `defaults` must be a JSON object.
  virtual void SetDefaults(const nlohmann::json& defaults) = 0;
  /// Asks the server for fresh values unless the last successful fetch is younger than `cacheExpiration`
  /// (zero always asks). `onDone` runs once, on the main thread, after the fetch status is updated.
  virtual void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onDone) = 0;
  /// Makes the last fetched values the active ones; false when there was nothing new to activate.
  virtual bool Activate() = 0;

  /// The active value, else the default, else 0; texts holding a number are read as that number.
  [[nodiscard]] virtual std::int64_t GetInt64(std::string_view key) const = 0;
  /// The active value, else the default, else empty; non-text values are given in their JSON form.
  [[nodiscard]] virtual std::string GetString(std::string_view key) const = 0;
  /// The active value, else the default, else false; "true"/"false" texts and non-zero numbers count.
  [[nodiscard]] virtual bool GetBool(std::string_view key) const = 0;

  /// The value the server sent for the key in the active answer, as sent; none when the key is not in it
  /// (defaults do not count), so a caller can tell a missing or mistyped value from a real one.
  [[nodiscard]] virtual std::optional<nlohmann::json> GetRemoteValue(std::string_view key) const = 0;

  /// Status of the most recent fetch (Pending while a request is on its way); Failure with reason Invalid
  /// before the first one ends.
  [[nodiscard]] virtual FetchStatus LastFetchStatus() const = 0;
  /// Reason of the most recent failed fetch.
  [[nodiscard]] virtual FetchFailureReason LastFailureReason() const = 0;
  /// Until when fetches are refused as throttled; the epoch while not throttled.
  [[nodiscard]] virtual std::chrono::system_clock::time_point ThrottledUntil() const = 0;
};

}  // namespace sdk
