#include "drink/topping_templates.h"

#include <array>
#include <string>

#include "core/game/level_types.h"
#include "core/services/game_layers.h"
#include "core/services/sorting_orders.h"
#include "drink/topping.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace dm {
namespace {

// Art is drawn at 96 px per world unit; the shapes below are measured from the piece outlines.
enum class Outline { Circle, Box };

struct PieceShape {
  Outline outline = Outline::Circle;
  glm::vec2 size{0.0f};  // box width and height; a circle's radius in x
  glm::vec2 offset{0.0f};
};

struct Handling {
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.0f;
};

// The lift is 10 per unit of gravity scale against 9.81 x mass: a floating piece must weigh well under
// 1 to be carried, and drag lets it settle on the surface instead of bobbing.
constexpr Handling kFloating{0.4f, 3.0f, 2.0f};
// Sinking pieces get no lift; weight and drag take them down and keep them there.
constexpr Handling kSinking{1.0f, 1.5f, 2.0f};

constexpr std::array<PieceShape, kToppingIdsPerKind> kTopShapes = {{
    {Outline::Circle, {0.30f, 0.0f}, {0.0f, 0.0f}},      // mint leaf, about 0.85 x 0.5 on the diagonal
    {Outline::Circle, {0.40f, 0.0f}, {0.0f, 0.0f}},      // lemon slice, a disc 0.8 across
    {Outline::Box, {0.68f, 0.68f}, {0.0f, 0.0f}},        // ice cube
    {Outline::Circle, {0.28f, 0.0f}, {-0.06f, -0.10f}},  // cherry: the fruit, low left of the stem
}};
constexpr std::array<PieceShape, kToppingIdsPerKind> kBottomShapes = {{
    {Outline::Circle, {0.30f, 0.0f}, {0.0f, 0.0f}},    // tapioca pearl
    {Outline::Box, {0.66f, 0.66f}, {0.0f, 0.0f}},      // jelly cube
    {Outline::Circle, {0.28f, 0.0f}, {0.0f, -0.04f}},  // chocolate chip, its weight in the wide base
    {Outline::Circle, {0.30f, 0.0f}, {0.0f, 0.0f}},    // strawberry half
}};

void AddCollider(engine::GameObject& root, const PieceShape& shape) {
  if (shape.outline == Outline::Circle) {
    auto& circle = root.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(shape.size.x);
    circle.SetOffset(shape.offset);
  } else {
    auto& box = root.AddComponent<engine::BoxCollider2D>();
    box.SetSize(shape.size);
    box.SetOffset(shape.offset);
  }
}

void BuildTopping(engine::GameObject& root, const std::string& path, eTypeTopping type,
                  const PieceShape& shape) {
  root.SetLayer(GameLayers::kNewTopping);
  auto& renderer = root.AddComponent<engine::SpriteRenderer>();
  renderer.SetSortingOrder(SortingOrders::kTopping);
  // Without a render system (headless tests) the piece is simply not drawn.
  if (engine::RenderSystem* render = root.world().render()) renderer.SetSprite(render->sprites().Get(path));

  const Handling& handling = type == eTypeTopping::Top ? kFloating : kSinking;
  auto& body = root.AddComponent<engine::Rigidbody2D>();
  body.SetBodyType(engine::RigidbodyType2D::Dynamic);
  AddCollider(root, shape);
  body.SetMass(handling.mass);
  body.SetDrag(handling.drag);
  body.SetAngularDrag(handling.angularDrag);

  Topping& topping = type == eTypeTopping::Top ? static_cast<Topping&>(root.AddComponent<ToppingTop>())
                                               : static_cast<Topping&>(root.AddComponent<ToppingBottom>());
  topping.eTypeTopping = type;
}

void RegisterKind(engine::Resources& resources, eTypeTopping type,
                  const std::array<PieceShape, kToppingIdsPerKind>& shapes) {
  for (std::size_t index = 0; index < shapes.size(); ++index) {
    std::string path = "Topping/" + std::string(ToppingFolder(type)) + "/" + std::to_string(index + 1);
    const PieceShape shape = shapes[index];
    resources.Register(
        path, [path, type, shape](engine::GameObject& root) { BuildTopping(root, path, type, shape); });
  }
}

}  // namespace

void RegisterToppingTemplates(engine::Resources& resources) {
  RegisterKind(resources, eTypeTopping::Top, kTopShapes);
  RegisterKind(resources, eTypeTopping::Bottom, kBottomShapes);
}

}  // namespace dm
