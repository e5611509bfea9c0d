/*
 * Builds the test network's ad views from UI objects and keeps them in step with the network each
 * frame. BuildLocalAdOverlay creates the views up front, hidden, on two canvases. Update then
 * moves the network's clock on, asks which boxes and which screen are up, and switches the views
 * to match. The screen's token ties the two sides together: a changed token makes Update refill
 * the panel, and a close press hands the token back to the network. A press does not hide the
 * panel itself; that happens once CurrentScreen stops returning the ad.
 */
#include "sdk/ads/local_ad_overlay.h"

#include <cmath>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace sdk {
namespace {

constexpr glm::vec4 kShade{0.10f, 0.07f, 0.13f, 0.97f};
constexpr glm::vec4 kCream{1.0f, 0.97f, 0.90f, 1.0f};
constexpr glm::vec4 kPlum{0.294f, 0.157f, 0.251f, 1.0f};
constexpr glm::vec4 kMint{0.55f, 0.86f, 0.74f, 1.0f};
constexpr glm::vec4 kPeach{1.0f, 0.78f, 0.64f, 1.0f};

// The cast is unchecked, so pass only objects whose transform is a RectTransform, such as those
// from CreateUiObject.
engine::RectTransform& RectOf(engine::GameObject& object) {
  return static_cast<engine::RectTransform&>(object.transform());
}

// Both anchors sit on one point, so the element does not stretch with its parent: `size` is its
// real size and `position` counts from that point.
engine::RectTransform& Element(engine::World& world, const char* name, engine::Transform& parent,
                               glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  engine::RectTransform& rect = RectOf(world.CreateUiObject(name, &parent));
  rect.SetAnchors(anchor, anchor);
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return rect;
}

// `sprite` must not be null. An empty name gives a plain coloured area and leaves the image type
// at its default.
engine::ui::Image& Panel(engine::RectTransform& rect, const char* sprite, glm::vec4 colour) {
  auto& image = rect.gameObject().AddComponent<engine::ui::Image>();
  image.SetSprite(sprite);
  if (*sprite) image.type = engine::ui::ImageType::Sliced;
  image.SetColor(colour);
  return image;
}

engine::ui::Text& Label(engine::World& world, engine::Transform& parent, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size, float fontSize, glm::vec4 colour, const std::string& text) {
  engine::RectTransform& rect = Element(world, "Label", parent, anchor, position, size);
  auto& label = rect.gameObject().AddComponent<engine::ui::Text>();
  label.fontSize = fontSize;
  // Text must not take presses away from what lies behind it.
  label.raycastTarget = false;
  label.SetColor(colour);
  label.SetText(text);
  return label;
}

const char* Heading(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return "Rewarded test ad";
    case AdFormat::AppOpen:
      return "App-open test ad";
    default:
      return "Test ad";
  }
}

// Fills in the overlay's references as it builds, then hides the whole panel. Update and
// ShowScreen reach the labels only through these references.
void BuildFullScreen(engine::World& world, engine::GameObject& root, LocalAdOverlay& overlay) {
  engine::RectTransform& screen = RectOf(world.CreateUiObject("FullScreenAd", &root.transform()));
  // Anchors on opposite corners with zero offsets stretch the shade over the whole canvas at any
  // size.
  screen.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  screen.SetOffsets(glm::vec2(0.0f), glm::vec2(0.0f));
  Panel(screen, "", kShade);  // catches every press meant for the game under it
  engine::RectTransform& card =
      Element(world, "Card", screen, {0.5f, 0.5f}, {0.0f, 40.0f}, {880.0f, 1100.0f});
  Panel(card, "UI/Panel", kCream).raycastTarget = false;
  engine::RectTransform& picture =
      Element(world, "Picture", card, {0.5f, 0.5f}, {0.0f, 60.0f}, {640.0f, 480.0f});
  Panel(picture, "UI/Panel", kMint).raycastTarget = false;
  Label(world, picture, {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 400.0f}, 64.0f, kPlum, "Your ad here");
  overlay.titleTxt = Label(world, card, {0.5f, 1.0f}, {0.0f, -110.0f}, {800.0f, 120.0f}, 72.0f, kPlum, "");
  overlay.placementTxt = Label(world, card, {0.5f, 0.0f}, {0.0f, 200.0f}, {800.0f, 90.0f}, 52.0f, kPlum, "");
  overlay.countdownTxt = Label(world, card, {0.5f, 0.0f}, {0.0f, 90.0f}, {800.0f, 90.0f}, 48.0f, kPlum, "");
  engine::RectTransform& close =
      Element(world, "Close", screen, {1.0f, 1.0f}, {-110.0f, -110.0f}, {150.0f, 150.0f});
  // Draws nothing, but stays the press target: a 150-unit square around the 140-unit icon, whose
  // own raycast is switched off below.
  Panel(close, "", glm::vec4(0.0f));
  engine::RectTransform& icon = Element(world, "Icon", close, {0.5f, 0.5f}, {0.0f, 0.0f}, {140.0f, 140.0f});
  auto& cross = icon.gameObject().AddComponent<engine::ui::Image>();
  cross.SetSprite("Icons/Close");
  cross.raycastTarget = false;
  close.gameObject().AddComponent<LocalAdCloseButton>().overlay = overlay;
  overlay.closeRect = close;
  overlay.fullScreen = screen.gameObject();
  screen.gameObject().SetActive(false);
}

engine::GameObject& BuildBox(engine::World& world, engine::GameObject& root, const char* name, glm::vec2 size,
                             glm::vec4 colour, const std::string& text) {
  // Raised by half its height, so that a box with a centred pivot rests on the bottom edge: the
  // 150-unit banner sits at y = 75.
  engine::RectTransform& box =
      Element(world, name, root.transform(), {0.5f, 0.0f}, {0.0f, size.y * 0.5f}, size);
  Panel(box, "UI/Panel", colour);
  // Leaves a margin of 20 units on each side: the 1080 x 150 banner gets a 1040 x 110 label.
  Label(world, box, {0.5f, 0.5f}, {0.0f, 0.0f}, size - glm::vec2(40.0f), 44.0f, kPlum, text);
  box.gameObject().SetActive(false);
  return box.gameObject();
}

}  // namespace

void LocalAdOverlay::Update() {
  if (!network) return;
  // Unscaled time keeps ads running while the game's own time is slowed or paused.
  const double now = world().time().unscaledTime;
  network->AdvanceClock(now);
  if (engine::GameObject* box = banner.Get()) box->SetActive(network->IsBoxShown(AdFormat::Banner));
  if (engine::GameObject* box = mrec.Get()) box->SetActive(network->IsBoxShown(AdFormat::Mrec));
  const std::optional<LocalAdNetwork::Screen> screen = network->CurrentScreen();
  // Token 0 stands for no screen. Comparing tokens rather than visibility also catches one ad
  // directly replacing another, which needs fresh texts and a fresh countdown.
  const std::uint64_t token = screen ? screen->token : 0;
  if (token != shownToken) {
    shownToken = token;
    if (engine::GameObject* panel = fullScreen.Get()) panel->SetActive(screen.has_value());
    if (screen) ShowScreen(*screen);
  }
  if (!screen) return;
  const std::optional<double> left = CountdownLeft();
  // Rounding up keeps 0 for the real end: 2.1 s left reads "3 s", 0.2 s left still reads "1 s".
  const int seconds = left ? static_cast<int>(std::ceil(*left)) : 0;
  if (seconds == shownSeconds) return;
  shownSeconds = seconds;
  if (engine::ui::Text* label = countdownTxt.Get()) {
    const bool rewarded = screen->format == AdFormat::Rewarded;
    if (seconds > 0) {
      label->SetText((rewarded ? "Reward in " : "Ad ends in ") + std::to_string(seconds) + " s");
    } else {
      label->SetText(rewarded ? "Reward earned: close the ad" : "Close the ad to go on");
    }
  }
}

void LocalAdOverlay::ShowScreen(const LocalAdNetwork::Screen& screen) {
  openedAt = world().time().unscaledTime;
  countdown = screen.countdownSeconds;
  // No countdown value equals -1, so Update writes the label in this same frame, even for an ad
  // whose countdown is 0.
  shownSeconds = -1;
  if (engine::ui::Text* label = titleTxt.Get()) label->SetText(Heading(screen.format));
  if (engine::ui::Text* label = placementTxt.Get()) label->SetText("Placement: " + screen.placement);
}

// Worked out from the opening time instead of being counted down, so frame length adds no drift. A
// 3 s countdown opened at 10.0 gives 1.8 at 11.2, and stays at 0 from 13.0 on.
std::optional<double> LocalAdOverlay::CountdownLeft() const {
  if (shownToken == 0) return std::nullopt;
  const double left = countdown - (world().time().unscaledTime - openedAt);
  return left > 0.0 ? left : 0.0;
}

std::optional<glm::vec2> LocalAdOverlay::CloseButtonPoint() const {
  const engine::RectTransform* close = closeRect.Get();
  if (shownToken == 0 || !close || !close->gameObject().activeInHierarchy()) return std::nullopt;
  const glm::vec3 centre = close->TransformPoint(glm::vec3(close->rect().center(), 0.0f));
  return glm::vec2(centre);
}

// Passes the token of the ad on display, so the press names the ad it was meant for. The flag is
// true only when the countdown has run out: a press with 0.4 s left sends false.
void LocalAdOverlay::PressedCloseBtn() {
  if (!network || shownToken == 0) return;
  const std::optional<double> left = CountdownLeft();
  network->CloseScreen(shownToken, left && *left <= 0.0);
}

void LocalAdCloseButton::OnPointerClick(const engine::ui::PointerEventData&) {
  if (LocalAdOverlay* shown = overlay.Get()) shown->PressedCloseBtn();
}

// The overlay keeps a plain pointer to `network`, so the network must outlive it or the pointer
// must be cleared. The network's name is written into the box labels here and is not refreshed
// later.
LocalAdOverlay& BuildLocalAdOverlay(engine::World& world, LocalAdNetwork& network) {
  engine::GameObject& root = world.CreateUiObject("LocalAdOverlay");
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.sortingOrder = LocalAdOverlay::kSortingOrder;
  canvas.matchWidthOrHeight = 0.5f;
  auto& overlay = root.AddComponent<LocalAdOverlay>();
  overlay.network = &network;
  engine::GameObject& bannerRoot = world.CreateUiObject("LocalAdBanner");
  auto& bannerCanvas = bannerRoot.AddComponent<engine::ui::Canvas>();
  bannerCanvas.sortingOrder = LocalAdOverlay::kBannerSortingOrder;
  bannerCanvas.matchWidthOrHeight = 0.5f;
  overlay.banner = BuildBox(world, bannerRoot, "Banner", LocalAdOverlay::kBannerSize, kPeach,
                            "Test banner - " + network.Settings().networkName);
  // The banner has its own root because its canvas sorts differently, so keeping the overlay's
  // root would not keep the banner.
  world.KeepAcrossScenes(bannerRoot);
  overlay.mrec = BuildBox(world, root, "Mrec", LocalAdOverlay::kMrecSize, kMint,
                          "Test MREC\n" + network.Settings().networkName);
  BuildFullScreen(world, root, overlay);
  world.KeepAcrossScenes(root);
  return overlay;
}

}  // namespace sdk
