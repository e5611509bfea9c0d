#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/image.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/object.h"
#include "monetisation/picture_download.h"

namespace engine {
class GameObject;
class RectTransform;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace dm {

/// Screen corner of the cross-promotion button.
enum class CrossPromotionPosition { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3 };

/// Top-left corner, in screen pixels with y down from the top, of a `size` button in `position`, 10 px
/// from both edges; (0, 0) for a value outside the four corners.
[[nodiscard]] glm::vec2 CrossPromotionCorner(CrossPromotionPosition position, glm::vec2 size,
                                             glm::vec2 screen) noexcept;

/// A picture button in a screen corner that opens another game's page. Nothing shows until it is set up,
/// its picture has arrived and ShowPromotion is called. The picture is downloaded off the main thread and
/// never trusted: a body that is too long, of another type, cut off, too large or undecodable gives no
/// picture and so no button.
class PromotionManager final : public engine::Behaviour {
 public:
  static constexpr float kMargin = 10.0f;
  static constexpr int kCanvasOrder = 90;  ///< over the game's screens and popups
  static constexpr const char* kClickEvent = "click_cross_promotion";

  std::string CrossPromotionUrl;
  std::string ImageUrl;
  /// The downloaded picture; none until one has arrived whole.
  std::optional<engine::Image> TextureLoaded;
  bool canShow = false;
  glm::vec2 size{0.0f};  ///< screen pixels
  CrossPromotionPosition position = CrossPromotionPosition::TopLeft;
  PictureLimits limits;

  /// Stores the four values, then LoadImage.
  void SetupCrossPromotion(std::string clickUrl, std::string imageUrl, glm::vec2 buttonSize,
                           CrossPromotionPosition corner);
  /// With both addresses set, drops the picture held and downloads ImageUrl in a routine that resumes on the
  /// main thread; a download still running is abandoned. Otherwise, or while inactive, nothing.
  void LoadImage();
  void ShowPromotion() { canShow = true; }
  void HidePromotion() { canShow = false; }

  /// Opens CrossPromotionUrl, then logs the click event; the button's press.
  void PressButton();
  /// Whether a picture download is under way.
  [[nodiscard]] bool IsDownloading() const noexcept { return download != nullptr; }
  /// Whether the button is up this frame.
  [[nodiscard]] bool IsButtonShown() const;
  /// The button object (a canvas root), or null before a picture has arrived.
  [[nodiscard]] engine::GameObject* ButtonObject() const;

  /// The interface pass: shows, places and sizes the button for this frame's screen, or hides it.
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine Download(std::uint64_t number);
  void OnPicture(engine::Image picture);
  void BuildButton();
  void ApplyPicture();

  std::unique_ptr<PictureDownload> download;
  engine::Ref<engine::GameObject> canvasObject;
  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<engine::GameObject> buttonObject;
  engine::Ref<engine::RectTransform> buttonRect;
  std::string spritePath;
  std::uint64_t downloadsStarted = 0;
  int picturesShown = 0;
};

}  // namespace dm
