#include "monetisation/promotion_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handlers.h"
#include "monetisation/torvane_bridge.h"
#include "monetisation/url_opener.h"

namespace dm {
namespace {

constexpr std::string_view kLogModule = "promotion";

/// Hands a click on the button to its manager, while the manager lives.
class CrossPromotionButton final : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  engine::Ref<PromotionManager> owner;
  void OnPointerClick(const engine::ui::PointerEventData& /*event*/) override {
    if (PromotionManager* manager = owner.Get()) manager->PressButton();
  }
};

}  // namespace

glm::vec2 CrossPromotionCorner(CrossPromotionPosition position, glm::vec2 size, glm::vec2 screen) noexcept {
  const float margin = PromotionManager::kMargin;
  const float right = screen.x - size.x - margin;
  const float bottom = screen.y - size.y - margin;
  switch (position) {
    case CrossPromotionPosition::TopLeft:
      return {margin, margin};
    case CrossPromotionPosition::BottomLeft:
      return {margin, bottom};
    case CrossPromotionPosition::TopRight:
      return {right, margin};
    case CrossPromotionPosition::BottomRight:
      return {right, bottom};
  }
  return {0.0f, 0.0f};
}

void PromotionManager::SetupCrossPromotion(std::string clickUrl, std::string imageUrl, glm::vec2 buttonSize,
                                           CrossPromotionPosition corner) {
  CrossPromotionUrl = std::move(clickUrl);
  ImageUrl = std::move(imageUrl);
  size = buttonSize;
  position = corner;
  LoadImage();
}

void PromotionManager::LoadImage() {
  if (CrossPromotionUrl.empty() || ImageUrl.empty()) return;
  TextureLoaded.reset();  // an earlier promotion's picture must not stand for this link
  download = std::make_unique<PictureDownload>(ImageUrl, limits);
  if (!StartRoutine(Download(++downloadsStarted))) {
    download.reset();
    engine::log::Warn(kLogModule, "inactive; the picture {} is not loaded", ImageUrl);
  }
}

// Waits on the main thread; the worker only fills the download object, which this component owns.
engine::Routine PromotionManager::Download(std::uint64_t number) {
  const auto superseded = [this, number] { return number != downloadsStarted || !download; };
  co_await engine::Until([this, superseded] { return superseded() || download->IsDone(); });
  if (superseded()) co_return;  // a later LoadImage took over
  std::optional<engine::Image> picture = download->TakePicture();
  download.reset();
  if (picture) OnPicture(std::move(*picture));
}

void PromotionManager::OnPicture(engine::Image picture) {
  TextureLoaded = std::move(picture);
  engine::log::Info(kLogModule, "picture {} x {} from {}", TextureLoaded->width, TextureLoaded->height,
                    ImageUrl);
  if (!canvasObject) BuildButton();
  ApplyPicture();
}

void PromotionManager::BuildButton() {
  engine::World& scene = world();
  engine::GameObject& root = scene.CreateUiObject("CrossPromotion");
  scene.KeepAcrossScenes(root);  // it goes with this component, in OnDestroy
  auto& layer = root.AddComponent<engine::ui::Canvas>();
  layer.sortingOrder = kCanvasOrder;
  engine::GameObject& face = scene.CreateUiObject("Button", &root.transform());
  auto& rect = static_cast<engine::RectTransform&>(face.transform());
  rect.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
  rect.SetPivot(glm::vec2(0.0f));
  face.AddComponent<engine::ui::Image>();
  face.AddComponent<CrossPromotionButton>().owner = *this;
  root.SetActive(false);
  canvasObject = root;
  canvas = layer;
  buttonObject = face;
  buttonRect = rect;
}

// Without a renderer (a run that draws nothing) the button still takes presses; it has nothing to show.
void PromotionManager::ApplyPicture() {
  engine::GameObject* face = buttonObject.Get();
  engine::RenderSystem* render = world().render();
  if (!face || !render || !TextureLoaded) return;
  std::shared_ptr<engine::Texture2D> texture = engine::Texture2D::FromImage(*TextureLoaded, "CrossPromotion");
  if (!texture) return;
  // A fresh path per picture: the UI caches what a path stood for.
  spritePath = "CrossPromotion/" + std::to_string(Id().index) + "-" + std::to_string(Id().generation) + "-" +
               std::to_string(++picturesShown);
  render->sprites().Add(spritePath, engine::Sprite::Whole(std::move(texture), glm::vec2(0.5f), 100.0f));
  face->GetComponent<engine::ui::Image>()->SetSprite(spritePath);
}

void PromotionManager::Update() {
  engine::GameObject* root = canvasObject.Get();
  if (!root) return;
  const bool show = canShow && TextureLoaded.has_value();
  if (root->activeSelf() != show) root->SetActive(show);
  if (!show) return;
  engine::ui::Canvas* layer = canvas.Get();
  engine::RectTransform* rect = buttonRect.Get();
  if (!layer || !rect) return;
  // One canvas unit per screen pixel, so the corner rule reads in pixels.
  const glm::vec2 screen = layer->screenSize();
  layer->referenceResolution = screen;
  const glm::vec2 topLeft = CrossPromotionCorner(position, size, screen);
  rect->SetAnchoredPosition({topLeft.x, screen.y - topLeft.y - size.y});  // the canvas counts y upwards
  rect->SetSizeDelta(size);
}

void PromotionManager::PressButton() {
  (void)OpenUrl(world(), CrossPromotionUrl);
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (AnalyticsManager* analytics = bridge ? bridge->analytics.Get() : nullptr) {
    analytics->LogGameEvent(kClickEvent);
  }
}

bool PromotionManager::IsButtonShown() const {
  const engine::GameObject* root = canvasObject.Get();
  return root && root->activeInHierarchy();
}

engine::GameObject* PromotionManager::ButtonObject() const {
  return buttonObject.Get();
}

// The routine waiting for a download ends here, so the download goes too; LoadImage starts a new one.
void PromotionManager::OnDisable() {
  download.reset();
  if (engine::GameObject* root = canvasObject.Get()) root->SetActive(false);
}

void PromotionManager::OnDestroy() {
  download.reset();
  if (engine::GameObject* root = canvasObject.Get()) world().Destroy(*root);
}

}  // namespace dm
