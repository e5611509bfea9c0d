#pragma once

#include <string>

namespace dm {

/// Where progress sends the analytics user properties it owns.
class UserPropertyReporter {
 public:
  virtual ~UserPropertyReporter() = default;
  /// The level reached, as decimal text of the best level minus one.
  virtual void SetPropertyLevel(const std::string& value) = 0;
  /// The daily-bonus day about to be offered, as decimal text.
  virtual void SetPropertyDayPlayed(const std::string& value) = 0;
};

}  // namespace dm
