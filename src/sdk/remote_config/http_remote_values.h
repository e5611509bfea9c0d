#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/world_system.h"
#include "sdk/remote_config/remote_values.h"

namespace sdk {

/// Where and how HttpRemoteValues fetches.
struct HttpRemoteValuesDef {
  std::string address{};                      ///< http(s) address of a JSON object; empty: every fetch fails
  std::chrono::milliseconds timeout{10000};   ///< whole request, connection included
  std::size_t maxBodyBytes = 256 * 1024;      ///< a longer answer is a failed fetch
  std::vector<std::string> keptKeys{};        ///< members kept from an answer; empty: every member
  int fetchesPerWindow = 5;                   ///< requests allowed within one throttle window
  std::chrono::seconds throttleWindow{3600};  ///< length of the throttle window
  std::function<std::chrono::system_clock::time_point()> now{};  ///< empty: the system clock
};

/// Remote values fetched with an HTTP GET on one worker thread. Results wait in a queue until the main
/// thread calls Pump (also done by BeginFrame when added to the World as a system).
class HttpRemoteValues final : public RemoteValues, public engine::WorldSystem {
 public:
  explicit HttpRemoteValues(HttpRemoteValuesDef def);
  /// Stops the worker; a request in flight is abandoned and its continuation never runs.
  ~HttpRemoteValues() override;
  HttpRemoteValues(const HttpRemoteValues&) = delete;
  HttpRemoteValues& operator=(const HttpRemoteValues&) = delete;

  void SetDefaults(const nlohmann::json& defaults) override;
  void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> onDone) override;
  bool Activate() override;
  [[nodiscard]] std::int64_t GetInt64(std::string_view key) const override;
  [[nodiscard]] std::string GetString(std::string_view key) const override;
  [[nodiscard]] bool GetBool(std::string_view key) const override;
  [[nodiscard]] std::optional<nlohmann::json> GetRemoteValue(std::string_view key) const override;
  [[nodiscard]] FetchStatus LastFetchStatus() const override;
  [[nodiscard]] FetchFailureReason LastFailureReason() const override;
  [[nodiscard]] std::chrono::system_clock::time_point ThrottledUntil() const override;

  /// Applies finished fetches and runs their continuations; main thread only. Returns how many ran.
  int Pump();
  void BeginFrame() override { Pump(); }

 private:
  struct Request {
    std::function<void(FetchOutcome)> onDone;
  };
  struct Result {
    std::function<void(FetchOutcome)> onDone;
    bool fromWorker = false;
    bool fromCache = false;
    FetchFailureReason failure = FetchFailureReason::Invalid;  // Invalid: success
    nlohmann::json values;
  };

  [[nodiscard]] std::chrono::system_clock::time_point Now() const;
  [[nodiscard]] bool TakeThrottleSlot(std::chrono::system_clock::time_point now);
  [[nodiscard]] const nlohmann::json* Lookup(std::string_view key) const;
  void WorkerLoop(const std::stop_token& stop);
  [[nodiscard]] Result Download(const std::stop_token& stop) const;
  void Deliver(Result result);

  HttpRemoteValuesDef def_;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Request> requests_;
  std::vector<Result> finished_;
  std::vector<std::chrono::system_clock::time_point> recentFetches_;
  std::chrono::system_clock::time_point throttledUntil_{};
  std::chrono::system_clock::time_point lastSuccess_{};
  bool hasSucceeded_ = false;
  int inFlight_ = 0;
  FetchStatus status_ = FetchStatus::Failure;
  FetchFailureReason failureReason_ = FetchFailureReason::Invalid;
  nlohmann::json defaults_ = nlohmann::json::object();
  nlohmann::json fetched_ = nlohmann::json::object();
  nlohmann::json active_ = nlohmann::json::object();
  bool fetchedIsNew_ = false;
  std::jthread worker_;  // last: it must stop before the state above goes away
};

}  // namespace sdk
