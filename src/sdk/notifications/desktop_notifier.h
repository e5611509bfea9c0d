#pragma once

#include <string>

/// Where a delivered notification is shown.
namespace sdk {

/// Shows a notification to the person at the desktop.
class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  /// Queues `title` and `text` for showing; never blocks the caller.
  virtual void Show(const std::string& title, const std::string& text) = 0;
};

}  // namespace sdk
