/*
 * Checks that the review service answers from Pump and not inside the call that asked. A request
 * waits out its latency, then hands back the configured error code, with a flow id when that code
 * is 0. A launched flow opens its dialog through the callback given to the service, and completes
 * on a pump after the dialog has reported itself closed.
 */
#include "sdk/review/local_review_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct ReviewCase {
  int errorCode;
  bool flowGranted;
};

TEST(LocalReviewService, ARequestCompletesAfterItsLatencyWithTheSetErrorCode) {
  // Zero alone grants a flow; a negative and a positive code are both refusals.
  for (const ReviewCase c : {ReviewCase{0, true}, ReviewCase{-100, false}, ReviewCase{3, false}}) {
    SCOPED_TRACE(c.errorCode);
    sdk::LocalReviewService service({c.errorCode, 0.5});
    std::vector<int> answers;
    sdk::ReviewInfo granted;
    service.RequestReviewFlow([&](int error, sdk::ReviewInfo info) {
      answers.push_back(error);
      granted = std::move(info);
    });
    EXPECT_TRUE(answers.empty()) << "never inside the request";
    service.Pump(0.49);
    EXPECT_TRUE(answers.empty());
    service.Pump(0.5);
    EXPECT_EQ(answers, std::vector<int>{c.errorCode});
    EXPECT_EQ(!granted.flowId.empty(), c.flowGranted) << "only a granted request names a flow";
    service.Pump(2.0);
    EXPECT_EQ(answers.size(), 1u) << "delivered once";
  }
}

TEST(LocalReviewService, ALaunchedFlowShowsTheDialogAndCompletesOnceItIsClosed) {
  // Receives the function the dialog has to call on closing. It is empty until the dialog opens,
  // so it also tells whether that has happened.
  std::function<void()> closeDialog;
  sdk::LocalReviewService service({0, 0.0},
                                  [&](std::function<void()> closed) { closeDialog = std::move(closed); });
  int completed = 0;
  service.LaunchReviewFlow({"flow"}, [&] { ++completed; });
  EXPECT_FALSE(closeDialog) << "the dialog opens from the next pump, not inside the call";
  service.Pump(0.0);
  ASSERT_TRUE(closeDialog) << "the dialog is on screen";
  service.Pump(1.0);
  EXPECT_EQ(completed, 0) << "still open";
  closeDialog();
  EXPECT_EQ(completed, 0) << "completion waits for a pump";
  service.Pump(1.1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(service.FlowsLaunched(), 1);
}

}  // namespace
