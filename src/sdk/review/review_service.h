#pragma once

#include <functional>
#include <string>

namespace sdk {

/// What a granted review request hands back for launching the flow.
struct ReviewInfo {
  std::string flowId;
};

/// The platform's in-app review service: request a review flow, then launch it. Both complete later,
/// on the main thread, from Pump.
class ReviewService {
 public:
  virtual ~ReviewService() = default;

  /// Asks for a review flow; `onDone(errorCode, info)` runs from a later Pump (0 means no error).
  virtual void RequestReviewFlow(std::function<void(int errorCode, ReviewInfo info)> onDone) = 0;
  /// Launches the flow `info` names; `onDone` runs from a later Pump once it is closed.
  virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> onDone) = 0;
  /// Delivers what has completed by `now` (seconds on the caller's clock).
  virtual void Pump(double now) = 0;
};

}  // namespace sdk
