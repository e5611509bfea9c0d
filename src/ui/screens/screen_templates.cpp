/*
 * Registers the screen templates that are built in code. Each one pairs a resource path with a
 * builder that receives a root object, adds images and controls to it, and hands their references
 * to the screen's own component. The popup, bubble button and level icon are built here; the
 * settings, skin, daily bonus and main menu templates come from their own registration functions.
 */
#include "ui/screens/screen_templates.h"

#include <string>

#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/controls/animated_button.h"
#include "ui/controls/animated_pointer.h"
#include "ui/meta/skin_screen_templates.h"
#include "ui/screens/ads_loading_menu.h"
#include "ui/screens/bubble_btn_ui.h"
#include "ui/screens/level_info_ui.h"
#include "ui/screens/meta_templates.h"
#include "ui/screens/screen_paths.h"
#include "ui/screens/ui_build.h"

namespace dm {
namespace {
using namespace ui_build;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kCardSize{840.0f, 560.0f};
constexpr glm::vec2 kBubbleSize{200.0f, 200.0f};
constexpr glm::vec2 kLevelIconSize{26.0f, 26.0f};

// Backdrop and card of a popup; returns the card.
engine::RectTransform& PopupFrame(engine::World& world, engine::GameObject& root, PopupMenu& popup) {
  // Anchored to the parent's corners, so the start step's zero offsets make it cover the parent.
  RectOf(root).SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  // Stretched over the root, so the shade covers whatever area the root covers.
  engine::RectTransform& shade = Stretched(world, "Backdrop", root.transform());
  auto& backdrop = shade.gameObject().AddComponent<engine::ui::Image>();
  backdrop.SetSprite("UI/Backdrop");
  engine::RectTransform& card = Element(world, "Body", root.transform(), kCentre, {0.0f, 0.0f}, kCardSize);
  auto& face = card.gameObject().AddComponent<engine::ui::Image>();
  face.SetSprite("UI/Panel");
  // Slicing keeps the panel's corners undistorted at the card's size.
  face.type = engine::ui::ImageType::Sliced;
  // PopupMenu::Show and Hide animate exactly these two references. Without the body the popup
  // would open and close with no motion at all.
  popup.backdrop = backdrop;
  popup.body = card;
  return card;
}

void RegisterAdsLoading(engine::Resources& resources) {
  resources.RegisterUi(std::string(screen_paths::pathAdsLoadingMenu), [](engine::GameObject& root) {
    engine::World& world = root.world();
    // The screen must be a PopupMenu, because PopupFrame fills in its backdrop and body.
    auto& screen = root.AddComponent<AdsLoadingMenu>();
    engine::RectTransform& card = PopupFrame(world, root, screen);
    // The label starts empty; the screen reaches it through descriptionTxt.
    screen.descriptionTxt = Label(world, card, "", 64.0f, kPlum);
  });
}

void RegisterBubbleBtn(engine::Resources& resources) {
  resources.RegisterUi(std::string(kBubbleBtnTemplatePath), [](engine::GameObject& root) {
    engine::World& world = root.world();
    RectOf(root).SetSizeDelta(kBubbleSize);
    // The board lies on the root itself, beside the AnimatedPointer. The icon, bubble and symbol
    // images above it turn their raycast target off, so they do not take a press meant for the
    // root.
    auto& board = root.AddComponent<engine::ui::Image>();
    board.SetSprite("UI/BubbleBoardWater");
    engine::ui::Image& icon =
        Picture(world, "Icon", root.transform(), kCentre, {0.0f, -16.0f}, {76, 92}, "UI/BubbleWater");
    icon.raycastTarget = false;
    engine::ui::Image& bubble =
        Picture(world, "Bubble", root.transform(), kCentre, {0.0f, 0.0f}, kBubbleSize, "UI/Bubble");
    bubble.raycastTarget = false;
    // The colour-blind aid's symbol, on the bubble's upper right where a finger does not cover it.
    engine::ui::Image& symbol =
        Picture(world, "Symbol", root.transform(), {1.0f, 1.0f}, {-34.0f, -34.0f}, {84, 84}, "");
    symbol.raycastTarget = false;
    // The symbol has no sprite yet, so it stays inactive until one is wanted.
    symbol.gameObject().SetActive(false);
    auto& control = root.AddComponent<AnimatedPointer>();
    control.tf = root.transform();
    auto& button = root.AddComponent<BubbleBtnUI>();
    button.boardImg = board;
    // waterImg and iconImg refer to the same image: a sprite or colour set through one shows
    // through the other as well.
    button.waterImg = icon;
    button.iconImg = icon;
    // The rect belongs to that same icon, so moving or resizing it leaves board and bubble in
    // place.
    button.iconRect = RectOf(icon.gameObject());
    button.bubbleObj = bubble.gameObject();
    button.symbolImg = symbol;
    button.pointer = control;
  });
}

void RegisterLevelInfo(engine::Resources& resources) {
  resources.RegisterUi(std::string(kLevelInfoTemplatePath), [](engine::GameObject& root) {
    RectOf(root).SetSizeDelta(kLevelIconSize);
    auto& image = root.AddComponent<engine::ui::Image>();
    // The icon is only a picture and must not take presses from what lies under it.
    image.raycastTarget = false;
    root.AddComponent<LevelInfoUI>().icon = image;
  });
}

}  // namespace

// Call this before any of these paths is requested. "UI/NoticeMenu" is not among these calls; it
// has its own RegisterNoticeMenuTemplate.
void RegisterScreenTemplates(engine::Resources& resources) {
  RegisterAdsLoading(resources);
  RegisterSettingMenuTemplate(resources);
  RegisterSkinScreenTemplates(resources);
  RegisterDailyBonusMenuTemplate(resources);
  RegisterMainMenuTemplate(resources);
  RegisterBubbleBtn(resources);
  RegisterLevelInfo(resources);
}

}  // namespace dm
