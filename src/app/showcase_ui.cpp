/*
 * Builds the interactive half of the showcase: a canvas with a tap-counting panel and a row of
 * four bubbles, and a batch of physics drops above the cup. The UI part creates its own canvas and
 * needs nothing else in the world. The drops part depends on a "Cup" object made earlier and does
 * nothing without one. Small helpers place the UI elements, and both parts share one colour table.
 */
#include "app/showcase_ui.h"

#include <string>

#include "app/scene_parts.h"
#include "core/services/sorting_orders.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "ui/controls/animated_button.h"
#include "ui/controls/animated_pointer.h"
#include "ui/meta/canvas_adapter.h"

namespace dm::app {
namespace {
using engine::GameObject;
using engine::RectTransform;

constexpr glm::vec4 kPlum{0.227f, 0.122f, 0.2f, 1.0f};
constexpr glm::vec4 kDropColors[] = {{0.96f, 0.36f, 0.5f, 1.0f},
                                     {0.99f, 0.8f, 0.3f, 1.0f},
                                     {0.35f, 0.65f, 0.95f, 1.0f},
                                     {0.45f, 0.82f, 0.62f, 1.0f}};

// The cast is unchecked, so pass only objects made with CreateUiObject; on an object with a plain
// transform the behaviour is undefined.
RectTransform& Rect(GameObject& object) {
  return static_cast<RectTransform&>(object.transform());
}

GameObject& UiElement(engine::World& world, const char* name, engine::Transform& parent, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size) {
  GameObject& object = world.CreateUiObject(name, &parent);
  RectTransform& rect = Rect(object);
  // Both anchors sit on one point, so the size delta is the element's full size and the position
  // is an offset from that point of the parent. The panel's {0.5, 1} with y -300 is thus 300 units
  // below the top centre.
  rect.SetAnchors(anchor, anchor);
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return object;
}

engine::ui::Text& Label(engine::World& world, engine::Transform& parent, const char* text, float size,
                        glm::vec4 color) {
  GameObject& object = world.CreateUiObject("Label", &parent);
  // Anchors at opposite corners with a zero size delta stretch the label over its whole parent, so
  // it needs no size of its own.
  Rect(object).SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  Rect(object).SetSizeDelta(glm::vec2(0.0f));
  auto& label = object.AddComponent<engine::ui::Text>();
  label.fontSize = size;
  label.SetColor(color);
  label.SetText(text);
  return label;
}

void AddPanel(engine::World& world, engine::Transform& canvas) {
  GameObject& panel = UiElement(world, "Panel", canvas, {0.5f, 1.0f}, {0.0f, -300.0f}, {860.0f, 360.0f});
  auto& card = panel.AddComponent<engine::ui::Image>();
  card.SetSprite("UI/Panel");
  card.type = engine::ui::ImageType::Sliced;
  GameObject& title = UiElement(world, "Title", panel.transform(), {0.5f, 1.0f}, {0.0f, -90.0f}, {760, 100});
  engine::ui::Text& greeting = Label(world, title.transform(), "Hello, barista!", 64.0f, kPlum);
  GameObject& button =
      UiElement(world, "Button", panel.transform(), {0.5f, 0.0f}, {0.0f, 120.0f}, {420, 160});
  auto& face = button.AddComponent<engine::ui::Image>();
  face.SetSprite("UI/ButtonGreen");
  face.type = engine::ui::ImageType::Sliced;
  Label(world, button.transform(), "Tap me", 56.0f, glm::vec4(1.0f));
  auto& tap = button.AddComponent<AnimatedButton>();
  tap.tf = button.transform();
  // The listener may run after the greeting is gone, so it holds a reference it can test instead
  // of a raw pointer.
  engine::Ref<engine::ui::Text> greetingRef(greeting);
  // The count lives on the heap so that copies of the listener share it, and so that the
  // non-mutable lambda can still raise it. The first tap shows "Tapped 1!".
  auto taps = std::make_shared<int>(0);
  (void)tap.onClick().AddListener(greeting, [greetingRef, taps] {
    if (engine::ui::Text* text = greetingRef.Get()) text->SetText("Tapped " + std::to_string(++*taps) + "!");
  });
}

void AddBubbleGrid(engine::World& world, engine::Transform& canvas) {
  GameObject& grid = UiElement(world, "Bubbles", canvas, {0.5f, 0.0f}, {0.0f, 250.0f}, {860.0f, 180.0f});
  auto& layout = grid.AddComponent<engine::ui::GridLayoutGroup>();
  // Four cells and three gaps take 4 * 170 + 3 * 40 = 800 units, which fits the grid's width of
  // 860; a fifth column would not.
  layout.cellSize = {170.0f, 170.0f};
  layout.spacing = {40.0f, 40.0f};
  layout.constraint = engine::ui::GridConstraint::FixedColumnCount;
  layout.constraintCount = 4;
  for (int i = 0; i < 4; ++i) {
    // Created without UiElement because the layout group gives its children their cell and size.
    GameObject& bubble = world.CreateUiObject("Bubble", &grid.transform());
    bubble.AddComponent<engine::ui::Image>().SetSprite("UI/BubbleBoardWater");
    GameObject& drop = UiElement(world, "Drop", bubble.transform(), {0.5f, 0.5f}, {0.0f, -16.0f}, {76, 92});
    auto& dropImage = drop.AddComponent<engine::ui::Image>();
    dropImage.SetSprite("UI/BubbleWater");
    // The remainder keeps the index inside the four-colour table if the number of bubbles grows.
    dropImage.SetColor(kDropColors[i % 4]);
    bubble.AddComponent<AnimatedPointer>().tf = bubble.transform();
  }
}

}  // namespace

void BuildShowcaseUi(engine::World& world) {
  GameObject& root = world.CreateUiObject("Canvas");
  root.AddComponent<engine::ui::Canvas>();
  root.AddComponent<CanvasAdapter>();
  AddPanel(world, root.transform());
  AddBubbleGrid(world, root.transform());
}

// The art's cavity corners are (+-1.458, 0.583) at the rim and (+-1.167, -3.0) at the bottom.
void BuildShowcaseDrops(engine::World& world) {
  // BuildShopWorld must have run. Without the cup there is no glass to catch the drops, so none
  // are made.
  GameObject* cup = world.Find("Cup");
  if (!cup) return;
  cup->AddComponent<engine::PolygonCollider2D>().SetPoints(GlassOutline());
  engine::RenderSystem* render = world.render();
  for (int i = 0; i < 24; ++i) {
    GameObject& drop = world.CreateObject("Drop");
    // Six columns by four rows. Drop 13 is column 1, row 2, at x -2 + 0.42 = -1.58 and y 2.5 + 1.2
    // = 3.7. The first -1.0 in x is the cup's own position; the second shifts the block left so
    // that its columns, from -2.0 to 0.1, stay between the rim corners at -2.458 and 0.458.
    const float column = static_cast<float>(i % 6);
    const float row = static_cast<float>(i / 6);
    drop.transform().SetPosition({-1.0f - 1.0f + column * 0.42f, 2.5f + row * 0.6f, 0.5f});
    drop.transform().SetLocalScale(glm::vec3(0.45f));
    auto& sprite = drop.AddComponent<engine::SpriteRenderer>();
    if (render) sprite.SetSprite(render->sprites().Get("Fluid/Drop"));
    sprite.SetColor(kDropColors[i % 4]);
    sprite.SetSortingOrder(SortingOrders::kLiquid);
    drop.AddComponent<engine::Rigidbody2D>();
    drop.AddComponent<engine::CircleCollider2D>().SetRadius(0.5f);
  }
}

}  // namespace dm::app
