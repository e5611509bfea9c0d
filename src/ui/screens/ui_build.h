#pragma once

#include <glm/glm.hpp>
#include <string>

namespace engine {
class GameObject;
class RectTransform;
class Transform;
class World;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

/// Small builders for the code-built screens: elements, pictures, labels and buttons in reference
/// canvas units (1080 x 1920).
namespace dm::ui_build {

inline constexpr glm::vec4 kPlum{0.294f, 0.157f, 0.251f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f};

[[nodiscard]] engine::RectTransform& RectOf(engine::GameObject& object);
/// An element anchored at `anchor` of its parent (pivot centre), at `position` from it, of `size`.
engine::RectTransform& Element(engine::World& world, const std::string& name, engine::Transform& parent,
                               glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
/// An element stretched over its whole parent.
engine::RectTransform& Stretched(engine::World& world, const std::string& name, engine::Transform& parent);
/// An element showing `sprite` (9-sliced when `sliced`).
engine::ui::Image& Picture(engine::World& world, const std::string& name, engine::Transform& parent,
                           glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const std::string& sprite,
                           bool sliced = false);
/// A popup card named `name` showing "UI/Panel", `size` big, drawn at `scale` inside a "Frame" placed at
/// `position` from the centre of `parent`. The popup motion scales the card itself to 1, so its size on
/// screen comes from the frame.
engine::ui::Image& ScaledCard(engine::World& world, const std::string& name, engine::Transform& parent,
                              glm::vec2 position, glm::vec2 size, float scale);
/// A label filling its parent; it does not catch presses.
engine::ui::Text& Label(engine::World& world, engine::Transform& parent, const std::string& text,
                        float fontSize, glm::vec4 color);
/// A fixed white title with a plum drop under it, filling its parent.
engine::ui::Text& Title(engine::World& world, engine::Transform& parent, const std::string& text,
                        float fontSize);

}  // namespace dm::ui_build
