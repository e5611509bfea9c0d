/*
 * Formats a line once and gives the text to the live capture, if there is one, and to spdlog's
 * default logger if its level accepts it. The switch and the capture pointer sit in one shared
 * state; IsEnabled reads both, while Write looks just at the capture and the logger.
 */
#include "engine/core/log.h"

#include <atomic>
#include <iterator>
#include <mutex>

#include <spdlog/spdlog.h>

#include "engine/core/log_capture.h"

namespace engine::log {
namespace {

// Process-wide by design: the command line decides logging once, for every module and thread.
struct SharedLogState {
  std::atomic<bool> enabled{true};
  std::atomic<ScopedLogCapture*> capture{nullptr};
  std::mutex captureMutex;  // held while a line is recorded, so a capture cannot end under a writer
};

SharedLogState& Shared() noexcept {
  // Built on first use, so lines logged from static initialisers in other files find it ready.
  static SharedLogState state;
  return state;
}

spdlog::level::level_enum ToSpdlog(Level level) noexcept {
  switch (level) {
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warn:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
  }
  return spdlog::level::err;
}

}  // namespace

void SetEnabled(bool enabled) noexcept {
  Shared().enabled.store(enabled, std::memory_order_relaxed);
}

bool IsEnabled() noexcept {
  const SharedLogState& state = Shared();
  return state.enabled.load(std::memory_order_relaxed) ||
         state.capture.load(std::memory_order_acquire) != nullptr;
}

namespace detail {

void Write(Level level, std::string_view module, fmt::string_view format, fmt::format_args args) {
  SharedLogState& state = Shared();
  spdlog::logger* const logger = spdlog::default_logger_raw();
  const spdlog::level::level_enum spdlogLevel = ToSpdlog(level);
  const bool toSpdlog = logger != nullptr && logger->should_log(spdlogLevel);
  // Skips the formatting when neither output wants the line, such as a debug line at logger level
  // info with no capture.
  if (!toSpdlog && state.capture.load(std::memory_order_acquire) == nullptr) return;

  fmt::memory_buffer message;
  fmt::vformat_to(std::back_inserter(message), format, args);
  const std::string_view text(message.data(), message.size());
  {
    const std::lock_guard lock(state.captureMutex);
    // Read again under the lock, since the capture seen above may have ended meanwhile;
    // ExchangeActiveCapture takes the same mutex, so this one stays alive through Record.
    if (ScopedLogCapture* const capture = state.capture.load(std::memory_order_acquire)) {
      capture->Record(level, module, text);
    }
  }
  // The text goes in as an argument, so braces in it print as they are.
  if (toSpdlog) logger->log(spdlogLevel, "[{}] {}", module, text);
}

ScopedLogCapture* ExchangeActiveCapture(ScopedLogCapture* capture) noexcept {
  SharedLogState& state = Shared();
  const std::lock_guard lock(state.captureMutex);
  return state.capture.exchange(capture, std::memory_order_acq_rel);
}

}  // namespace detail
}  // namespace engine::log
