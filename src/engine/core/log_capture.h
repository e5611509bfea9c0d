#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine::log {

/// One line as the logging layer wrote it.
struct CapturedLine {
  Level level = Level::Info;
  std::string module;
  std::string message;  ///< The formatted text after "[module] ".
  friend bool operator==(const CapturedLine&, const CapturedLine&) = default;
};

/// While alive, records every line written, with logging forced on; the switch itself is left untouched.
/// Captures nest: the newest one records, and an older one resumes when it ends.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  ~ScopedLogCapture();

  /// A copy of the lines recorded so far, oldest first.
  [[nodiscard]] std::vector<CapturedLine> Lines() const;
  /// Whether a line at level contains fragment in its module or message.
  [[nodiscard]] bool Contains(Level level, std::string_view fragment) const;
  /// Forgets the lines recorded so far.
  void Clear();

 private:
  friend void detail::Write(Level level, std::string_view module, fmt::string_view format,
                            fmt::format_args args);
  // Called by the logging layer, from any thread.
  void Record(Level level, std::string_view module, std::string_view message);

  mutable std::mutex linesMutex;
  std::vector<CapturedLine> lines;
  ScopedLogCapture* previousCapture = nullptr;
};

namespace detail {
/// Makes capture the one that records (nullptr for none) and returns the one that did before.
ScopedLogCapture* ExchangeActiveCapture(ScopedLogCapture* capture) noexcept;
}  // namespace detail

}  // namespace engine::log
