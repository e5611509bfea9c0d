#pragma once

#include <glm/glm.hpp>
#include <string>

#include "core/game/level_types.h"
#include "engine/routine/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

namespace engine {
class RectTransform;
namespace ui {
class Image;
}
}  // namespace engine

namespace dm {

class AnimatedPointer;
class IngameMenu;

/// A colour or topping button of the in-level screen: pours or drops while it is held, or, with "tap to
/// pour" on, from one tap to the next. A pour always ends: on release (or the second tap), and also when
/// the button is hidden, recycled or locked while pouring.
class BubbleBtnUI final : public engine::Behaviour {
 public:
  int ID = 0;
  glm::vec4 color{1.0f};
  dm::eTypeTopping eTypeTopping = dm::eTypeTopping::Top;
  bool isTopping = false;
  engine::Ref<engine::ui::Image> boardImg;
  engine::Ref<engine::ui::Image> waterImg;
  engine::Ref<engine::ui::Image> iconImg;
  engine::Ref<engine::RectTransform> iconRect;
  std::string toppingBoardSpr = "UI/BubbleBoardTopping";
  std::string waterBoardSpr = "UI/BubbleBoardWater";
  std::string waterSpr = "UI/BubbleWater";
  engine::Ref<engine::GameObject> bubbleObj;
  engine::Ref<engine::ui::Image> symbolImg;  ///< the colour-blind aid's symbol on a colour button
  engine::Ref<AnimatedPointer> pointer;      ///< the press control whose events this button answers
  engine::Ref<IngameMenu> menu;              ///< the screen that shows it

  /// Makes the button a colour button.
  void OnStartWater(int colourId, const glm::vec4& colour);
  /// Makes the button a topping button.
  void OnStartTopping(int toppingId, dm::eTypeTopping kind);
  /// Press: the tutorial step, then pour or drop.
  void OnPointDownBubbleBtn();
  /// Release: stop pouring or dropping; a pour started by a tap goes on until the next tap.
  void OnPointUpBubbleBtn();
  /// Whether a press of this button is pouring or dropping now.
  [[nodiscard]] bool IsHeld() const noexcept { return held; }
  /// Whether the pour was started by a tap and waits for the second one.
  [[nodiscard]] bool IsTapPour() const noexcept { return tapPour; }
  /// Ends the pour or drop whatever started it.
  void EndPour();
  /// Shows `sprite` as the colour-blind aid's symbol; an empty path hides it.
  void SetSymbol(const std::string& sprite);

  void Awake() override;
  /// A locked control reports no release: its hold ends here instead.
  void Update() override;
  void OnDisable() override;

 private:
  bool held = false;
  bool tapPour = false;
};

}  // namespace dm
