/*
 * Builds the loading screen as one canvas: a backdrop with a title card, waiting drops, a progress
 * bar and a notice with a Retry button. BuildLoadingScreen adds the LoadingManager while the
 * canvas is inactive, then gives it the parts it controls: the effect, the bar's group and fill,
 * and the notice panel. Switching the canvas on is the last step, so a new part the manager refers
 * to must be added before it. Retry presses go back to the manager.
 */
#include "app/loading_scene.h"

#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/controls/animated_button.h"
#include "ui/loading/loading_manager.h"
#include "ui/meta/canvas_adapter.h"
#include "ui/screens/notice_panel.h"
#include "ui/screens/notice_panel_template.h"

namespace dm::app {
namespace {
using engine::GameObject;
using engine::RectTransform;

constexpr glm::vec4 kPlum{0.294f, 0.157f, 0.251f, 1.0f};
constexpr glm::vec4 kDropColours[] = {
    {0.62f, 0.886f, 0.784f, 1.0f}, {1.0f, 0.776f, 0.647f, 1.0f}, {1.0f, 0.498f, 0.627f, 1.0f}};
constexpr glm::vec2 kBarSize{LoadingManager::kBarFullWidth, 60.0f};
constexpr float kLowerRow = -470.0f;  // on the shop floor, clear of the door sill

// Valid only for objects made with CreateUiObject, since the cast is not checked.
RectTransform& Rect(GameObject& object) {
  return static_cast<RectTransform&>(object.transform());
}

GameObject& Element(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
  GameObject& object = parent.world().CreateUiObject(name, &parent.transform());
  // Both anchors are the same point, so the size passed in is the element's real size and does not
  // follow the parent's.
  Rect(object).SetAnchors(anchor, anchor);
  Rect(object).SetAnchoredPosition(position);
  Rect(object).SetSizeDelta(size);
  return object;
}

engine::ui::Image& Picture(GameObject& object, const char* sprite) {
  auto& image = object.AddComponent<engine::ui::Image>();
  image.SetSprite(sprite);
  // Pictures and captions are only looked at, so they stay out of pointer hits and cannot block
  // the Retry button.
  image.raycastTarget = false;
  return image;
}

engine::ui::Text& Caption(GameObject& object, const char* text, float size, glm::vec4 colour) {
  auto& label = object.AddComponent<engine::ui::Text>();
  label.fontSize = size;
  label.raycastTarget = false;
  label.SetColor(colour);
  label.SetText(text);
  return label;
}

void AddBackdrop(GameObject& canvas) {
  GameObject& shop = canvas.world().CreateUiObject("Background", &canvas.transform());
  // Anchors at opposite corners with zero offsets make the shop fill the canvas at any screen
  // shape.
  Rect(shop).SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  Rect(shop).SetOffsets(glm::vec2(0.0f), glm::vec2(0.0f));
  Picture(shop, "Background/Shop");
  GameObject& card = Element(canvas, "TitleCard", {0.5f, 0.5f}, {0.0f, 330.0f}, {820.0f, 300.0f});
  auto& back = Picture(card, "UI/Panel");
  back.type = engine::ui::ImageType::Sliced;
  Caption(Element(card, "Title", {0.5f, 0.5f}, {0.0f, 40.0f}, {760.0f, 150.0f}), "Drink Mix", 120.0f, kPlum);
  Caption(Element(card, "Tagline", {0.5f, 0.5f}, {0.0f, -75.0f}, {760.0f, 70.0f}), "pour, mix and serve",
          52.0f, glm::vec4(0.75f, 0.48f, 0.27f, 1.0f));
}

// Three drops swelling one after another: the game is busy, not stuck.
GameObject& AddWaitingEffect(GameObject& canvas) {
  // Centred on the same point as the loading bar, so the two overlap when both are active.
  GameObject& effect = Element(canvas, "WaitingVfx", {0.5f, 0.5f}, {0.0f, kLowerRow}, {420.0f, 160.0f});
  for (int i = 0; i < 3; ++i) {
    GameObject& drop = Element(effect, "Drop", {0.5f, 0.5f}, {(i - 1) * 130.0f, 0.0f}, {84.0f, 104.0f});
    Picture(drop, "UI/BubbleWater").SetColor(kDropColours[i]);
    drop.transform().SetLocalScale(glm::vec3(0.7f));
    // Each drop swings between 0.7 and 1.15 without end, 0.45 s each way. The delays of 0, 0.15
    // and 0.3 s make the wave run from left to right.
    engine::tween::Scale(drop.transform(), 1.15f, 0.45)
        .SetEase(engine::Ease::InOutSine)
        .SetDelay(i * 0.15)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  return effect;
}

GameObject& AddLoadingBar(GameObject& canvas, LoadingManager& manager) {
  GameObject& group = Element(canvas, "Loading", {0.5f, 0.5f}, {0.0f, kLowerRow}, {kBarSize.x, 160.0f});
  Caption(Element(group, "Label", {0.5f, 1.0f}, {0.0f, -30.0f}, {kBarSize.x, 70.0f}), "Loading...", 56.0f,
          kPlum);
  GameObject& track = Element(group, "Track", {0.5f, 0.0f}, {0.0f, 40.0f}, kBarSize);
  auto& groove = Picture(track, "UI/ProgressBarBack");
  groove.type = engine::ui::ImageType::Sliced;
  // The left edge is both anchor and pivot, so a growing width extends the fill to the right only.
  // It starts at width 0, and kBarFullWidth covers the track exactly, as the track takes its width
  // from the same constant.
  GameObject& fill = Element(track, "Fill", {0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, kBarSize.y});
  Rect(fill).SetPivot({0.0f, 0.5f});
  auto& juice = Picture(fill, "UI/ProgressBarFill");
  juice.type = engine::ui::ImageType::Sliced;
  manager.loadingRect = Rect(fill);
  return group;
}

// The click handler holds the manager by reference; both belong to the same canvas, the button
// below it and the manager on it.
void AddNotice(GameObject& canvas, LoadingManager& manager) {
  GameObject& root = canvas.world().CreateUiObject("NoticeMenu", &canvas.transform());
  NoticePanelParts parts = BuildNoticePanel(root, "Retry");
  // Retry hides it completely: the loading scene shows its own waiting effect instead.
  parts.panel.checkInternet = false;
  (void)parts.button.onClick().AddListener(manager, [&manager] { manager.PressedRetryBtn(); });
  manager.noticePanel = parts.panel;
}

}  // namespace

void BuildLoadingScreen(engine::World& scene, const LoadingSceneDef& def) {
  GameObject& canvas = scene.CreateUiObject("LoadingCanvas");
  canvas.AddComponent<engine::ui::Canvas>();
  canvas.AddComponent<CanvasAdapter>();
  canvas.SetActive(false);  // the manager wakes once every reference is set
  auto& manager = canvas.AddComponent<LoadingManager>();
  manager.keepLog = def.keepLog;
  AddBackdrop(canvas);
  manager.vfx = AddWaitingEffect(canvas);
  manager.loadingObj = AddLoadingBar(canvas, manager);
  AddNotice(canvas, manager);
  canvas.SetActive(true);
}

}  // namespace dm::app
