#pragma once

#include <functional>
#include <vector>

#include "sdk/review/review_service.h"

namespace sdk {

/// How the local review service answers.
struct LocalReviewDef {
  int requestErrorCode = 0;     ///< what every request completes with; 0 grants the flow
  double latencySeconds = 0.5;  ///< how long a request takes
};

/// A review service on this machine: requests complete after the set latency with the set error code,
/// and a launched flow opens the in-game dialog `showDialog` and completes when it reports closed.
class LocalReviewService final : public ReviewService {
 public:
  /// Opens the review dialog; it calls its argument once the player has closed it.
  using DialogPresenter = std::function<void(std::function<void()> closed)>;

  explicit LocalReviewService(LocalReviewDef def = {}, DialogPresenter showDialog = {});

  void RequestReviewFlow(std::function<void(int errorCode, ReviewInfo info)> onDone) override;
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> onDone) override;
  void Pump(double now) override;

  void SetDialogPresenter(DialogPresenter presenter) { showDialog = std::move(presenter); }
  [[nodiscard]] int FlowsLaunched() const noexcept { return flowsLaunched; }

 private:
  struct Pending {
    double dueAt = -1.0;  // < 0: due at the first Pump
    std::function<void()> deliver;
  };

  LocalReviewDef def;
  DialogPresenter showDialog;
  std::vector<Pending> pending;
  std::vector<std::function<void()>> closedFlows;
  double clock = 0.0;
  int flowsLaunched = 0;
  int nextFlow = 1;
};

}  // namespace sdk
