/*
 * Creates UI objects in layers: Element and Stretched make and place a rect under a parent,
 * Picture and Label add an image or text component to one, and ScaledCard and Title combine these.
 * The functions keep no state and return references to objects that the world creates.
 */
#include "ui/screens/ui_build.h"

#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace dm::ui_build {

engine::RectTransform& RectOf(engine::GameObject& object) {
  // The cast is unchecked: the object must have a RectTransform, as those made by CreateUiObject
  // do.
  return static_cast<engine::RectTransform&>(object.transform());
}

engine::RectTransform& Element(engine::World& world, const std::string& name, engine::Transform& parent,
                               glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  engine::RectTransform& rect = RectOf(world.CreateUiObject(name, &parent));
  // Both anchors sit on one point, so the size delta is the size itself rather than an addition to
  // the parent's.
  rect.SetAnchors(anchor, anchor);
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return rect;
}

engine::RectTransform& Stretched(engine::World& world, const std::string& name, engine::Transform& parent) {
  engine::RectTransform& rect = RectOf(world.CreateUiObject(name, &parent));
  rect.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  rect.SetOffsets(glm::vec2(0.0f), glm::vec2(0.0f));
  return rect;
}

engine::ui::Image& Picture(engine::World& world, const std::string& name, engine::Transform& parent,
                           glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const std::string& sprite,
                           bool sliced) {
  engine::RectTransform& rect = Element(world, name, parent, anchor, position, size);
  auto& image = rect.gameObject().AddComponent<engine::ui::Image>();
  image.SetSprite(sprite);
  if (sliced) image.type = engine::ui::ImageType::Sliced;
  return image;
}

engine::ui::Image& ScaledCard(engine::World& world, const std::string& name, engine::Transform& parent,
                              glm::vec2 position, glm::vec2 size, float scale) {
  constexpr glm::vec2 kCentre{0.5f, 0.5f};
  engine::RectTransform& frame = Element(world, "Frame", parent, kCentre, position, size);
  // Only the frame is scaled; the card inside keeps `size` in its own units, so its children are
  // laid out unscaled.
  frame.SetLocalScale(glm::vec3(scale, scale, 1.0f));
  return Picture(world, name, frame, kCentre, glm::vec2(0.0f), size, "UI/Panel", true);
}

engine::ui::Text& Label(engine::World& world, engine::Transform& parent, const std::string& text,
                        float fontSize, glm::vec4 color) {
  engine::RectTransform& rect = Stretched(world, "Label", parent);
  auto& label = rect.gameObject().AddComponent<engine::ui::Text>();
  label.fontSize = fontSize;
  label.raycastTarget = false;
  label.SetColor(color);
  label.SetText(text);
  return label;
}

engine::ui::Text& Title(engine::World& world, engine::Transform& parent, const std::string& text,
                        float fontSize) {
  engine::RectTransform& drop = Stretched(world, "TitleDrop", parent);
  // Moving both corners by the same -5 shifts the drop down without changing its size.
  drop.SetOffsets({0.0f, -5.0f}, {0.0f, -5.0f});
  // The drop is built before the white text, so the later sibling is drawn over it.
  Label(world, drop, text, fontSize, kPlum);
  return Label(world, parent, text, fontSize, kWhite);
}

}  // namespace dm::ui_build
