#include "monetisation/in_app_review_manager.h"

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
  if (!service) {
    OpenStorePage();
    return;
  }
  // The steps run from the service's Pump; the service is a world service and outlives this manager.
  sdk::ReviewService* platform = service;
  platform->RequestReviewFlow([platform](int errorCode, sdk::ReviewInfo info) {
    if (errorCode != 0) {
      engine::log::Info("review", "the review request failed with code {}; opening the store page",
                        errorCode);
      OpenStorePage();
      return;
    }
    // The dialog's outcome is not looked at.
    platform->LaunchReviewFlow(info, [] {});
  });
}

}  // namespace dm
