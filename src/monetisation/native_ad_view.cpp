/*
 * Builds the native-ad card out of UI objects and fills it with an ad's content. BuildNativeAdView
 * creates the object tree under the slot and stores references to the parts that change from ad to
 * ad in the view. It then hands the view to the direct ad manager. Init writes colour, letter and
 * headline into those stored parts, and the two id methods turn the same parts into numbers.
 */
#include "monetisation/native_ad_view.h"

#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "monetisation/direct_ad_manager.h"

namespace dm {
namespace {

constexpr glm::vec4 kPlum{0.294f, 0.157f, 0.251f, 1.0f};
constexpr glm::vec4 kCard{1.0f, 0.97f, 0.90f, 1.0f};
constexpr glm::vec4 kBadge{0.98f, 0.80f, 0.30f, 1.0f};

// Puts the generation in the high 32 bits and the index in the low ones: generation 2, index 5
// gives 0x200000005. A missing part gives 0.
std::uint64_t ViewId(const engine::Component* part) {
  if (!part) return 0;
  const engine::ObjectId id = part->gameObject().Id();
  // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
  return (std::uint64_t{id.generation} << 32) | id.index;
}

// Anchors are fractions of the parent and the offsets are zero, so the area follows the parent's
// size: 0.2 to 0.8 across a 300-unit parent spans 60 to 240.
engine::RectTransform& Area(engine::World& world, const char* name, engine::Transform& parent, glm::vec2 min,
                            glm::vec2 max) {
  auto& rect = static_cast<engine::RectTransform&>(world.CreateUiObject(name, &parent).transform());
  rect.SetAnchors(min, max);
  rect.SetOffsets(glm::vec2(0.0f), glm::vec2(0.0f));
  return rect;
}

engine::ui::Text& Label(engine::RectTransform& area, float size, glm::vec4 colour) {
  auto& label = area.gameObject().AddComponent<engine::ui::Text>();
  label.fontSize = size;
  label.raycastTarget = false;
  label.SetColor(colour);
  return label;
}

}  // namespace

// Each part is checked separately, so one that is gone does not keep the others from being filled.
void NativeAdView::Init(const sdk::NativeAdContent& content) {
  if (engine::ui::Image* picture = icon.Get()) picture->SetColor(content.iconColor);
  if (engine::ui::Text* letter = iconLetterTxt.Get()) letter->SetText(content.iconLetter);
  if (engine::ui::Text* headline = headlineTxt.Get()) headline->SetText(content.headline);
}

std::uint64_t NativeAdView::IconViewId() const noexcept {
  return ViewId(icon.Get());
}

std::uint64_t NativeAdView::HeadlineViewId() const noexcept {
  return ViewId(headlineTxt.Get());
}

NativeAdView& BuildNativeAdView(engine::RectTransform& slot) {
  engine::World& world = slot.gameObject().world();
  engine::RectTransform& root = Area(world, "NativeAd", slot, glm::vec2(0.0f), glm::vec2(1.0f));
  auto& card = root.gameObject().AddComponent<engine::ui::Image>();
  card.SetSprite("UI/Panel");
  card.type = engine::ui::ImageType::Sliced;
  card.SetColor(kCard);
  auto& view = root.gameObject().AddComponent<NativeAdView>();

  engine::RectTransform& iconArea = Area(world, "Icon", root, {0.2f, 0.46f}, {0.8f, 0.88f});
  auto& picture = iconArea.gameObject().AddComponent<engine::ui::Image>();
  picture.SetSprite("UI/Panel");
  picture.type = engine::ui::ImageType::Sliced;
  view.icon = picture;
  view.iconLetterTxt = Label(Area(world, "Letter", iconArea, glm::vec2(0.0f), glm::vec2(1.0f)), 96.0f, kPlum);
  view.headlineTxt = Label(Area(world, "Headline", root, {0.06f, 0.05f}, {0.94f, 0.42f}), 36.0f, kPlum);

  engine::RectTransform& badge = Area(world, "AdBadge", root, {0.05f, 0.86f}, {0.33f, 0.97f});
  auto& badgeFace = badge.gameObject().AddComponent<engine::ui::Image>();
  badgeFace.SetSprite("UI/Panel");
  badgeFace.type = engine::ui::ImageType::Sliced;
  badgeFace.SetColor(kBadge);
  Label(Area(world, "Text", badge, glm::vec2(0.0f), glm::vec2(1.0f)), 36.0f, kPlum).SetText("Ad");

  // Comes after the three references are set, so the manager receives a view that Init can already
  // fill.
  if (DirectAdManager* ads = DirectAdManager::Existing()) {
    ads->itemNativeUI = view;
    ads->RegisterNativeObj(view);
  } else {
    // With no manager to fill the card, the whole object is switched off; the caller still gets a
    // valid view.
    root.gameObject().SetActive(false);
  }
  return view;
}

}  // namespace dm
