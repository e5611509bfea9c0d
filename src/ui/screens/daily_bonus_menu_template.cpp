/*
 * Builds the daily bonus popup in code and registers the builder under the popup's screen path.
 * The builder makes a backdrop, a scaled card with a title, seven day tiles and the claim button,
 * then the glint and the tap blocker; what is built later lies on top, so the blocker comes last.
 * The menu component gets references to the parts it changes later, and it marks the tiles each
 * time it shows.
 */
#include <string>

#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/controls/animated_button.h"
#include "ui/screens/daily_bonus_menu.h"
#include "ui/screens/meta_templates.h"
#include "ui/screens/screen_paths.h"
#include "ui/screens/ui_build.h"

namespace dm {
namespace {
using namespace ui_build;
using engine::RectTransform;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kCardSize{940.0f, 1380.0f};
// The card stands above the bottom 540 units, where the medium-rectangle ad shows while it is open, and
// under the wallet: it is drawn at kCardScale inside a frame the popup motion leaves alone.
constexpr glm::vec2 kFramePlace{0.0f, 20.0f};
constexpr float kCardScale = 0.62f;
constexpr glm::vec2 kTileSize{260.0f, 280.0f};
// As wide as three tiles and the two gaps between them: 3 * 260 + 2 * 20 = 820.
constexpr glm::vec2 kWideTileSize{820.0f, 280.0f};
// Tile width 260 plus a gap of 20; the row step is the height 280 plus a gap of 15.
constexpr float kTileStepX = 280.0f;
constexpr float kTopRowY = 420.0f;  // from the card's centre
constexpr float kRowStep = 295.0f;

// Centre of day `day` (0-based): three rows of three, three and one wide tile.
glm::vec2 TilePlace(int day) {
  const int row = day / 3;
  const int column = day % 3;
  // Day 6 is alone in its row. Its column is 0, so the formula below would put it at x = -280;
  // this case centres it at (0, -170). Day 5 is row 1, column 2 and lands at (280, 125).
  if (row == 2) return {0.0f, kTopRowY - kRowStep * 2.0f};
  return {kTileStepX * static_cast<float>(column - 1), kTopRowY - kRowStep * static_cast<float>(row)};
}

DayUI& AddTile(engine::World& world, RectTransform& card, int day) {
  const bool last = day == DailyBonusMenu::kDays - 1;
  engine::ui::Image& face = Picture(world, "Day" + std::to_string(day + 1), card, kCentre, TilePlace(day),
                                    last ? kWideTileSize : kTileSize, "UI/Panel", true);
  face.raycastTarget = false;
  auto& tile = face.gameObject().AddComponent<DayUI>();
  tile.board = face;
  RectTransform& tileRect = RectOf(face.gameObject());
  RectTransform& heading = Element(world, "Heading", tileRect, {0.5f, 1.0f}, {0.0f, -44.0f}, {240, 70});
  Label(world, heading, "Day " + std::to_string(day + 1), 50.0f, kPlum);
  // The wide tile moves its coin and amount 120 to the left, making room for the plus sign at 25
  // and the cup lid at 170.
  const float coinX = last ? -120.0f : 0.0f;
  Picture(world, "Coin", tileRect, kCentre, {coinX, -5.0f}, {110, 110}, "Icons/Coin").raycastTarget = false;
  RectTransform& amount = Element(world, "Amount", tileRect, {0.5f, 0.0f}, {coinX, 46.0f}, {240, 70});
  Label(world, amount, std::to_string(DailyBonusMenu::kRewards[static_cast<std::size_t>(day)]), 54.0f, kPlum);
  if (last) {
    // The last day also gives a cup lid.
    Picture(world, "Skin", tileRect, kCentre, {170.0f, 0.0f}, {252, 144},
            "CupHead/" + std::to_string(DailyBonusMenu::kSkinOfLastDay))
        .raycastTarget = false;
    RectTransform& plus = Element(world, "Plus", tileRect, kCentre, {25.0f, 0.0f}, {80, 80});
    Label(world, plus, "+", 80.0f, kPlum);
  }
  // Built after the coin and larger, 150 against 110, so it covers the coin; hidden until the tile
  // is told that its day is claimed.
  engine::ui::Image& mark =
      Picture(world, "Checked", tileRect, kCentre, {coinX, -5.0f}, {150, 150}, "Icons/Ok");
  mark.raycastTarget = false;
  mark.gameObject().SetActive(false);
  tile.checkedObj = mark.gameObject();
  return tile;
}

}  // namespace

void RegisterDailyBonusMenuTemplate(engine::Resources& resources) {
  resources.RegisterUi(std::string(screen_paths::pathDailyBonusMenu), [](engine::GameObject& root) {
    engine::World& world = root.world();
    auto& menu = root.AddComponent<DailyBonusMenu>();
    RectOf(root).SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    RectTransform& shadeRect = Stretched(world, "Backdrop", root.transform());
    auto& shade = shadeRect.gameObject().AddComponent<engine::ui::Image>();
    shade.SetSprite("UI/Backdrop");
    engine::ui::Image& card =
        ScaledCard(world, "Popup", root.transform(), kFramePlace, kCardSize, kCardScale);
    menu.backdrop = shade;
    menu.body = card.transform();
    RectTransform& cardRect = RectOf(card.gameObject());
    RectTransform& heading = Element(world, "Title", cardRect, {0.5f, 1.0f}, {0.0f, -90.0f}, {800, 150});
    Label(world, heading, "Daily bonus", 92.0f, kPlum);
    // Entry i of dayUIs has to be the tile showing kRewards[i], since the menu uses one index for
    // both.
    for (int day = 0; day < DailyBonusMenu::kDays; ++day)
      menu.dayUIs[static_cast<std::size_t>(day)] = AddTile(world, cardRect, day);
    engine::ui::Image& claim =
        Picture(world, "Claim", cardRect, {0.5f, 0.0f}, {0.0f, 120.0f}, {460, 160}, "UI/ButtonGreen", true);
    Title(world, claim.transform(), "Claim", 72.0f);
    auto& button = claim.gameObject().AddComponent<AnimatedButton>();
    button.tf = claim.transform();
    (void)button.onClick().AddListener(menu, [&menu] { menu.PressedClaimBtn(); });
    engine::ui::Image& glint =
        Picture(world, "Collect", root.transform(), kCentre, {0.0f, 0.0f}, {300, 300}, "Icons/Star");
    glint.raycastTarget = false;
    glint.gameObject().SetActive(false);
    menu.vfx_collect = glint;
    // Over everything, clear: it catches the taps after the claim.
    RectTransform& blockRect = Stretched(world, "BlockUI", root.transform());
    auto& block = blockRect.gameObject().AddComponent<engine::ui::Image>();
    block.SetSprite("UI/White");
    // Only the alpha hides it. raycastTarget is left alone here, unlike on the glint, because this
    // image has to take taps.
    block.SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    // The menu reads an active blocker as a claim already made, so it starts inactive.
    blockRect.gameObject().SetActive(false);
    menu.blockUI = blockRect.gameObject();
  });
}

}  // namespace dm
