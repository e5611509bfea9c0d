#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "engine/core/log.h"

namespace engine::log {

/// Routes spdlog's default logger into a string for one test, then puts the previous logger and switch back.
class WrittenLogTest : public testing::Test {
 protected:
  void SetUp() override {
    previousLogger = spdlog::default_logger();
    testLogger = std::make_shared<spdlog::logger>("written_log_test",
                                                  std::make_shared<spdlog::sinks::ostream_sink_st>(written));
    testLogger->set_pattern("%l|%v");
    testLogger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(testLogger);
    SetEnabled(true);
  }

  void TearDown() override {
    spdlog::set_default_logger(previousLogger);
    SetEnabled(true);
  }

  /// Lines spdlog wrote so far, as "level|text".
  [[nodiscard]] std::vector<std::string> WrittenLines() const {
    std::vector<std::string> lines;
    std::istringstream stream(written.str());
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }

  std::ostringstream written;
  std::shared_ptr<spdlog::logger> testLogger;
  std::shared_ptr<spdlog::logger> previousLogger;
};

/// Formats as its running count, so a test can see whether formatting happened at all.
struct FormatCounter {
  int* formats;
};

}  // namespace engine::log

template <>
struct fmt::formatter<engine::log::FormatCounter> : fmt::formatter<int> {
  auto format(const engine::log::FormatCounter& counter, fmt::format_context& context) const {
    return fmt::formatter<int>::format(++*counter.formats, context);
  }
};
