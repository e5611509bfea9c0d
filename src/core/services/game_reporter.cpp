#include "core/services/game_reporter.h"

namespace dm {
namespace {

// Stands in while no reporter is installed (tests, tools, the time before the bridge exists).
class NullGameReporter final : public GameReporter {
 public:
  void SetPropertyLevel(const std::string&) override {}
  void SetPropertyDayPlayed(const std::string&) override {}
  void LogLevelStartWithParameter(int) override {}
  void LogLevelCompleteWithParameter(int) override {}
  void LogLevelFailWithParameter(int) override {}
  void LogSpendCurrency(const std::string&, int, const std::string&) override {}
  void LogEarnCurrency(const std::string&, int, const std::string&) override {}
};

}  // namespace

GameReporter& GameReports() noexcept {
  static NullGameReporter dropsEverything;
  GameReporter* installed = ServiceSlot<GameReporter>::Get();
  return installed ? *installed : dropsEverything;
}

}  // namespace dm
