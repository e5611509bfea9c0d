#pragma once

#include <glm/glm.hpp>

#include "engine/scene/object.h"
#include "ui/screens/ui_menu.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace dm {

/// The small match popup shown while the customer drinks: it pops in, then counts the match up and
/// grows a bar coloured by it.
class ResultMenu final : public UIMenu {
 public:
  static constexpr double kPopSeconds = 0.2;
  static constexpr double kCountSeconds = 1.5;

  engine::Ref<engine::RectTransform> matchRect;
  engine::Ref<engine::ui::Image> matchImg;
  engine::Ref<engine::ui::Text> matchTxt;
  engine::Ref<engine::Transform> content;
  glm::vec4 green{0.43f, 0.82f, 0.5f, 1.0f};
  glm::vec4 red{1.0f, 0.36f, 0.48f, 1.0f};
  glm::vec4 orange{1.0f, 0.69f, 0.4f, 1.0f};
  float sizeMatchRect = 365.0f;

  /// The bar colour for `result`: green from 80, orange from 40, red below.
  [[nodiscard]] glm::vec4 ColourFor(float result) const noexcept;

  void Show() override;
  /// Base Hide, then deactivates.
  void Hide() override;
};

}  // namespace dm
