#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "ui/screens/ui_menu.h"

namespace engine::ui {
class Image;
}

namespace dm {

/// The rating popup the win screen opens: five stars and a rate button. Four or five stars ask for the
/// platform's review dialog; any rating records that the player has rated.
class RatePanel final : public UIMenu {
 public:
  /// The fewest stars that ask for the review dialog.
  static constexpr int kReviewStars = 4;

  engine::Ref<engine::Transform> popup;
  std::vector<engine::Ref<engine::GameObject>> stars;  ///< the lit stars, in order
  engine::Ref<engine::ui::Image> bg;
  int scoreRate = 0;

  /// Base Show, then the popup motion; the medium-rectangle ad once it is open.
  void Show() override;
  /// Base Hide, the ad away, then the closing motion; deactivates at its end.
  void Hide() override;
  /// Star `index` (1 to 5) pressed: that many stars lit.
  void PressedStarBtn(int index);
  void PressedRateBtn();
};

}  // namespace dm
