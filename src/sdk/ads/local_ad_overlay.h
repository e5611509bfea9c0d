#pragma once

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/routine/behaviour.h"
#include "engine/scene/object.h"
#include "engine/ui/pointer_handlers.h"
#include "sdk/ads/local_ad_network.h"

namespace engine {
class GameObject;
class RectTransform;
class World;
namespace ui {
class Text;
}
}  // namespace engine

namespace sdk {

/// What the test network draws over the game: the full-screen ad that is up (placement, countdown, close
/// button) and the banner and MREC boxes at the bottom centre. It also moves the network's clock on with
/// real time each frame. Build it with BuildLocalAdOverlay.
class LocalAdOverlay final : public engine::Behaviour {
 public:
  static constexpr int kSortingOrder = 1000;  ///< over every canvas of the game (they use 0 to a few dozen)
  /// The banner's own canvas lies under the game's screens: it shows where they leave the bottom free and
  /// never hides one of their buttons.
  static constexpr int kBannerSortingOrder = -5;
  static constexpr glm::vec2 kBannerSize{1080.0f, 150.0f};
  static constexpr glm::vec2 kMrecSize{600.0f, 500.0f};

  LocalAdNetwork* network = nullptr;
  engine::Ref<engine::GameObject> fullScreen, banner, mrec;
  engine::Ref<engine::ui::Text> titleTxt, placementTxt, countdownTxt;
  engine::Ref<engine::RectTransform> closeRect;

  void Update() override;
  /// The close button was pressed: closes the ad that is up, early when its countdown has not ended.
  void PressedCloseBtn();
  /// Seconds left on the countdown of the ad that is up; nullopt when none is up.
  [[nodiscard]] std::optional<double> CountdownLeft() const;
  /// The close button's centre in screen pixels (y up) while a full-screen ad is up.
  [[nodiscard]] std::optional<glm::vec2> CloseButtonPoint() const;

 private:
  void ShowScreen(const LocalAdNetwork::Screen& screen);
  std::uint64_t shownToken = 0;  // the ad the full-screen panel shows; 0 for none
  double openedAt = 0.0;         // real time it went up
  double countdown = 0.0;
  int shownSeconds = -1;  // last whole second written, so the label is set once a second
};

/// The overlay's close button.
class LocalAdCloseButton final : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  engine::Ref<LocalAdOverlay> overlay;
  void OnPointerClick(const engine::ui::PointerEventData& event) override;
};

/// Builds the overlay on its own canvas, kept across scenes, over `network`.
LocalAdOverlay& BuildLocalAdOverlay(engine::World& world, LocalAdNetwork& network);

}  // namespace sdk
