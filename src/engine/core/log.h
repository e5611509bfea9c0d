#pragma once

#include <string_view>

#include <spdlog/fmt/fmt.h>

namespace engine::log {

/// Severity of a line, mapped one to one onto spdlog's levels.
enum class Level { Debug, Info, Warn, Error };

/// Switches all logging on or off for the whole process; on by default.
void SetEnabled(bool enabled) noexcept;
/// Whether lines are written at all: the switch, or a live capture.
[[nodiscard]] bool IsEnabled() noexcept;

namespace detail {
/// Formats one line and hands it to spdlog (and to a live capture); callers have checked IsEnabled.
void Write(Level level, std::string_view module, fmt::string_view format, fmt::format_args args);
}  // namespace detail

/// Writes "[module] message" at debug level; nothing is formatted while logging is off.
template <typename... Args>
void Debug(std::string_view module, fmt::format_string<Args...> format, Args&&... args) {
  if (IsEnabled()) detail::Write(Level::Debug, module, format, fmt::make_format_args(args...));
}

/// Writes "[module] message" at info level; nothing is formatted while logging is off.
template <typename... Args>
void Info(std::string_view module, fmt::format_string<Args...> format, Args&&... args) {
  if (IsEnabled()) detail::Write(Level::Info, module, format, fmt::make_format_args(args...));
}

/// Writes "[module] message" at warning level; nothing is formatted while logging is off.
template <typename... Args>
void Warn(std::string_view module, fmt::format_string<Args...> format, Args&&... args) {
  if (IsEnabled()) detail::Write(Level::Warn, module, format, fmt::make_format_args(args...));
}

/// Writes "[module] message" at error level; nothing is formatted while logging is off.
template <typename... Args>
void Error(std::string_view module, fmt::format_string<Args...> format, Args&&... args) {
  if (IsEnabled()) detail::Write(Level::Error, module, format, fmt::make_format_args(args...));
}

}  // namespace engine::log
