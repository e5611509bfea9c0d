#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_db.h"
#include "sdk/analytics/attribution_service.h"

namespace sdk {

/// The attribution service that appends its events, ad-revenue records and log lines to tables of its
/// own in the local analytics file (analytics.db). The developer key is checked for presence and never
/// written anywhere. Thread-safe.
class AttributionSqliteLog final : public AttributionService {
 public:
  /// Opens or creates the file; a file that is not our analytics log is moved aside.
  explicit AttributionSqliteLog(std::filesystem::path file);

  void SetHost(std::string_view host) override;
  void Init(std::string_view devKey, std::string_view appId,
            std::weak_ptr<AttributionConversionListener> listener) override;
  /// Answers the listener at once with an organic install.
  void Start() override;
  void StartAdRevenue() override;
  void SendEvent(std::string_view name, const AttributionValues& values) override;
  void LogAdRevenue(const AdRevenueRecord& record) override;
  void WriteLog(std::string_view text) override;

  /// Whether Start has run.
  [[nodiscard]] bool IsStarted() const;

 private:
  void Insert(engine::SqliteStatement& statement, std::string_view what,
              const std::vector<std::string>& texts, const double* amount);
  [[nodiscard]] static std::int64_t NowMs();

  mutable std::mutex mutex_;
  engine::SqliteDb db_;
  engine::SqliteStatement insertEvent_, insertRevenue_, insertLog_;
  std::string host_, appId_;
  std::weak_ptr<AttributionConversionListener> listener_;
  bool started_ = false;
  bool adRevenueStarted_ = false;
};

}  // namespace sdk
