/*
 * Plays a review service locally by queueing callbacks and running them from Pump. A request waits
 * out its latency, a launch is due at once and opens the dialog, and the dialog's close callback
 * puts the flow in closedFlows for Pump to complete.
 */
#include "sdk/review/local_review_service.h"

#include <string>
#include <utility>

namespace sdk {

LocalReviewService::LocalReviewService(LocalReviewDef settings, DialogPresenter presenter)
    : def(settings), showDialog(std::move(presenter)) {}

void LocalReviewService::RequestReviewFlow(std::function<void(int errorCode, ReviewInfo info)> onDone) {
  const int error = def.requestErrorCode;
  ReviewInfo info;
  if (error == 0) info.flowId = "local-review-" + std::to_string(nextFlow++);
  // `clock` is the time of the last Pump, so the latency counts from there: at 10.0 with 0.5,
  // Pump(10.4) holds the answer back and Pump(10.5) delivers it.
  pending.push_back({clock + def.latencySeconds, [onDone = std::move(onDone), error, info] {
                       if (onDone) onDone(error, info);
                     }});
}

void LocalReviewService::LaunchReviewFlow(const ReviewInfo& info, std::function<void()> onDone) {
  (void)info;
  ++flowsLaunched;
  pending.push_back({-1.0, [this, onDone = std::move(onDone)]() mutable {
                       // With no presenter set by the time of delivery, the flow completes
                       // immediately.
                       if (!showDialog) {
                         if (onDone) onDone();
                         return;
                       }
                       // The dialog may close at once or much later: the flow completes at the next Pump.
                       showDialog([this, onDone = std::move(onDone)] { closedFlows.push_back(onDone); });
                     }});
}

void LocalReviewService::Pump(double now) {
  clock = now;
  // Swapped out first: a delivery may queue the next step.
  std::vector<Pending> due;
  std::vector<Pending> later;
  for (Pending& item : pending) (item.dueAt <= now ? due : later).push_back(std::move(item));
  pending = std::move(later);
  for (Pending& item : due) item.deliver();
  std::vector<std::function<void()>> closed;
  // Collected after the deliveries, so a dialog that closes while being opened completes within
  // this same call.
  closed.swap(closedFlows);
  for (std::function<void()>& done : closed) {
    if (done) done();
  }
}

}  // namespace sdk
