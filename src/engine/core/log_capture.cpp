/*
 * Collects log lines in memory while the object lives, then hands recording back to the capture it
 * displaced.
 */
#include "engine/core/log_capture.h"

#include <algorithm>
#include <cassert>

namespace engine::log {

// The call publishes this object to other threads, so previousCapture must stay declared after
// linesMutex and lines, which are then already built.
ScopedLogCapture::ScopedLogCapture() : previousCapture(detail::ExchangeActiveCapture(this)) {}

ScopedLogCapture::~ScopedLogCapture() {
  // The exchange waits for a Record under way, so the lines are not destroyed under a writer.
  [[maybe_unused]] ScopedLogCapture* const ended = detail::ExchangeActiveCapture(previousCapture);
  assert(ended == this && "log captures must end in the reverse order of their start");
}

std::vector<CapturedLine> ScopedLogCapture::Lines() const {
  const std::lock_guard lock(linesMutex);
  return lines;
}

bool ScopedLogCapture::Contains(Level level, std::string_view fragment) const {
  const std::lock_guard lock(linesMutex);
  return std::any_of(lines.begin(), lines.end(), [&](const CapturedLine& line) {
    return line.level == level && (line.module.find(fragment) != std::string::npos ||
                                   line.message.find(fragment) != std::string::npos);
  });
}

void ScopedLogCapture::Clear() {
  const std::lock_guard lock(linesMutex);
  lines.clear();
}

void ScopedLogCapture::Record(Level level, std::string_view module, std::string_view message) {
  const std::lock_guard lock(linesMutex);
  lines.push_back(CapturedLine{level, std::string(module), std::string(message)});
}

}  // namespace engine::log
