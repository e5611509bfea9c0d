#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "ui/screens/ui_menu.h"

namespace engine {
class Template;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace dm {

/// One bar of the hint: filled in a recipe colour to its share, with the share as a percentage.
class HintChildUI final : public engine::Component {
 public:
  static constexpr float kMaxSize = 238.0f;

  engine::Ref<engine::ui::Text> percentTxt;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::ui::Image> waterImg;
  float maxSize = kMaxSize;  ///< the bar height for a share of 1

  /// Sets the bar for a share `percent` (0 to 1) of `colour`.
  void OnStart(float percent, glm::vec4 colour);
  /// `share` x 100 in the shortest form that reads back the same, then "%": 0.25 gives "25%".
  [[nodiscard]] static std::string PercentText(float share);
};

/// The popup that shows the current level's recipe: one bar per colour, toppings left out.
class HintMenu final : public UIMenu {
 public:
  engine::Ref<engine::RectTransform> content;  ///< the bars' parent
  engine::Ref<engine::Transform> popup;
  engine::Ref<engine::ui::Image> bg;
  const engine::Template* hintTemplate = nullptr;
  std::vector<engine::Ref<engine::GameObject>> hintChild;  ///< the bars shown now

  /// Builds the bars from the current level, then the popup motion; the ad once it is open.
  void Show() override;
  /// Base Hide, the ad away, the bars back to the pool, then the closing motion.
  void Hide() override;

 private:
  void RecycleBars();
};

}  // namespace dm
