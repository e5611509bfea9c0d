/*
 * Reports an unloadable level twice with the same text: on standard error first, then on a canvas
 * with a panel and a label laid over the stage.
 */
#include "app/level_missing_notice.h"

#include <cstdio>
#include <string>

#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/meta/canvas_adapter.h"

namespace dm::app {
namespace {

constexpr glm::vec4 kPlum{0.227f, 0.122f, 0.2f, 1.0f};

// The cast is unchecked, so the object must come from CreateUiObject.
engine::RectTransform& Rect(engine::GameObject& object) {
  return static_cast<engine::RectTransform&>(object.transform());
}

}  // namespace

void ShowLevelMissingNotice(engine::World& scene, int level) {
  const std::string message = "Level " + std::to_string(level) +
                              " cannot be loaded. Its data is missing or damaged; please reinstall the game.";
  std::fprintf(stderr, "drinkmix: %s\n", message.c_str());
  std::fflush(stderr);

  engine::GameObject& root = scene.CreateUiObject("LevelMissingNotice");
  root.AddComponent<engine::ui::Canvas>();
  root.AddComponent<CanvasAdapter>();
  engine::GameObject& card = scene.CreateUiObject("Card", &root.transform());
  Rect(card).SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  Rect(card).SetSizeDelta(glm::vec2(940.0f, 460.0f));
  card.AddComponent<engine::ui::Image>().SetSprite("UI/Panel");
  engine::GameObject& text = scene.CreateUiObject("Message", &card.transform());
  // Stretched anchors make the size delta a difference from the card: 940 - 140 by 460 - 100
  // leaves the text 800 by 360. The card's own anchors meet at one point, so there the delta is
  // the full size.
  Rect(text).SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  Rect(text).SetSizeDelta(glm::vec2(-140.0f, -100.0f));
  auto& label = text.AddComponent<engine::ui::Text>();
  label.fontSize = 50.0f;
  label.SetColor(kPlum);
  label.SetText(message);
}

}  // namespace dm::app
