#pragma once

#include "engine/routine/behaviour.h"
#include "engine/scene/object.h"

namespace sdk {
class ReviewService;
}

namespace dm {

/// Asks the platform's review service for its in-app review dialog after a good rating; when the
/// platform refuses, the store page opens through the bridge instead.
class InAppReviewManager final : public engine::Behaviour {
 public:
  /// The first live manager.
  [[nodiscard]] static InAppReviewManager* Instance() noexcept { return registered.Get(); }

  /// The platform service; a world service that outlives this component. Null: every request falls
  /// back to the store page.
  sdk::ReviewService* service = nullptr;

  /// Requests a review flow and launches it; on any error opens the store page. Each call runs alone,
  /// its steps delivered by the service on this manager's updates.
  void RequestReview();

  void Awake() override;
  /// Delivers the service's completed steps.
  void Update() override;

 private:
  static inline engine::Ref<InAppReviewManager> registered;
};

}  // namespace dm
