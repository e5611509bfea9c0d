/*
 * Builds a synthetic shop screen in a world and times two costs on it: laying out the canvas and
 * finding the element under a point. A constructor assembles the element tree, lays it out once
 * and hands the canvas to the event system, so the timed loops start from a finished screen. Three
 * benchmarks share that screen: one does layout followed by a hit test, the other two time each
 * part alone. Each builds its own world first, outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/input.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace {
using engine::RectTransform;

// The cast relies on CreateUiObject giving its object a RectTransform; an object made with a plain
// Transform must not come through here.
RectTransform& Element(engine::World& world, engine::Transform& parent, glm::vec2 position, glm::vec2 size) {
  auto& rect = static_cast<RectTransform&>(world.CreateUiObject("element", &parent).transform());
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return rect;
}

// A shop-like screen of 200 elements: backdrop, header, a tab row, and a masked scroll list whose grid
// holds 61 cards of a frame, an icon and a price label.
struct ShopScreen {
  explicit ShopScreen(engine::World& world) : events(world, input) {
    world.AddSystem(input);
    world.AddSystem(events);
    engine::GameObject& root = world.CreateUiObject("Canvas");
    canvas = &root.AddComponent<engine::ui::Canvas>();
    // Zero size is deliberate: the anchors set next span the parent from corner to corner, so the
    // backdrop takes its size from the canvas.
    auto& backdrop = Element(world, root.transform(), {0, 0}, {0, 0});
    backdrop.SetAnchors({0, 0}, {1, 1});
    backdrop.gameObject().AddComponent<engine::ui::Image>();
    auto& header = Element(world, backdrop, {0, -120}, {900, 200});
    header.gameObject().AddComponent<engine::ui::Image>();
    header.gameObject().AddComponent<engine::ui::Text>().SetText("Shop");
    auto& tabs = Element(world, backdrop, {0, 650}, {1000, 160});
    auto& row = tabs.gameObject().AddComponent<engine::ui::HorizontalLayoutGroup>();
    row.spacing = 12;
    row.childControlWidth = true;
    for (int i = 0; i < 6; ++i) {
      auto& tab = Element(world, tabs, {0, 0}, {150, 140});
      tab.gameObject().AddComponent<engine::ui::Image>();
      Element(world, tab, {0, 0}, {120, 60}).gameObject().AddComponent<engine::ui::Text>().SetText("Tab");
    }
    auto& viewport = Element(world, backdrop, {0, -100}, {1000, 1300});
    viewport.gameObject().AddComponent<engine::ui::Image>();
    viewport.gameObject().AddComponent<engine::ui::Mask>();
    auto& scroll = viewport.gameObject().AddComponent<engine::ui::ScrollRect>();
    auto& content = Element(world, viewport, {0, 0}, {0, 3000});
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1.0f});
    scroll.content = content;
    auto& grid = content.gameObject().AddComponent<engine::ui::GridLayoutGroup>();
    grid.cellSize = {300, 300};
    grid.spacing = {20, 20};
    grid.constraint = engine::ui::GridConstraint::FixedColumnCount;
    grid.constraintCount = 3;
    grid.childAlignment = engine::ui::Alignment::UpperCenter;
    // Three columns need 3 * 300 + 2 * 20 = 940 units, which fits the 1000-wide viewport. The 61
    // cards make 20 full rows and a last row of one.
    for (int i = 0; i < 61; ++i) {
      auto& card = Element(world, content, {0, 0}, {300, 300});
      card.gameObject().AddComponent<engine::ui::Image>();
      Element(world, card, {0, 30}, {200, 200}).gameObject().AddComponent<engine::ui::Image>();
      Element(world, card, {0, -110}, {240, 60}).gameObject().AddComponent<engine::ui::Text>().SetText("100");
    }
    // Layout comes before the refresh, and both before any Raycast. BM_UiHitTestOnly never lays
    // out by itself, so it depends on this pass for its rectangles.
    canvas->UpdateLayout();
    events.RefreshCanvases();
  }

  // Must stay declared above events: members are constructed in declaration order, and events
  // takes a reference to input in its constructor.
  engine::Input input;
  engine::ui::EventSystem events;
  engine::ui::Canvas* canvas = nullptr;
};

void BM_UiLayoutAndHitTest(benchmark::State& state) {
  engine::World world;
  ShopScreen screen(world);
  int hits = 0;
  for (auto _ : state) {
    screen.canvas->UpdateLayout();
    hits += screen.events.Raycast({540, 900}) != nullptr ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  // Leaves out the Canvas root: 5 containers, 6 tabs of 2 objects and 61 cards of 3 give 5 + 12 +
  // 183 = 200.
  state.counters["elements"] = static_cast<double>(world.ObjectCount() - 1);
  state.counters["graphics"] = static_cast<double>(screen.canvas->graphics().size());
}
BENCHMARK(BM_UiLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutOnly(benchmark::State& state) {
  engine::World world;
  ShopScreen screen(world);
  for (auto _ : state) screen.canvas->UpdateLayout();
}
BENCHMARK(BM_UiLayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_UiHitTestOnly(benchmark::State& state) {
  engine::World world;
  ShopScreen screen(world);
  const glm::vec2 points[] = {{540, 900}, {100, 1800}, {980, 200}, {540, 1790}};
  std::size_t at = 0;
  // Cycles through the four points, so the figure averages different positions instead of
  // repeating one lookup.
  for (auto _ : state) {
    benchmark::DoNotOptimize(screen.events.Raycast(points[at]));
    at = (at + 1) % std::size(points);
  }
}
BENCHMARK(BM_UiHitTestOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
