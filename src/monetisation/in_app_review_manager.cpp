#include "monetisation/in_app_review_manager.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "monetisation/torvane_bridge.h"
#include "sdk/review/review_service.h"

namespace dm {
namespace {

void OpenStorePage() {
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->RateGame();
}

}  // namespace

void InAppReviewManager::Awake() {
  if (!registered) registered = this;
}

void InAppReviewManager::Update() {
  if (service) service->Pump(world().time().time);
}

void InAppReviewManager::RequestReview() {
  StartRoutine(ReviewRoutine());
}

engine::Routine InAppReviewManager::ReviewRoutine() {
  if (!service) {
    OpenStorePage();
    co_return;
  }
  // Shared with the service's callbacks, which may outlive this routine.
  struct Answer {
    bool requested = false;
    int errorCode = 0;
    sdk::ReviewInfo info;
    bool launched = false;
  };
  const auto answer = std::make_shared<Answer>();
  service->RequestReviewFlow([answer](int errorCode, sdk::ReviewInfo info) {
    answer->errorCode = errorCode;
    answer->info = std::move(info);
    answer->requested = true;
  });
  co_await engine::Until([answer] { return answer->requested; });
  if (answer->errorCode != 0) {
    engine::log::Info("review", "the review request failed with code {}; opening the store page", answer->errorCode);
    OpenStorePage();
    co_return;
  }
  service->LaunchReviewFlow(answer->info, [answer] { answer->launched = true; });
  co_await engine::Until([answer] { return answer->launched; });
}

}  // namespace dm
