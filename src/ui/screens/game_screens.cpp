/*
 * Builds the game scene's UI tree in code. BuildGameScreens makes a base canvas and a popup
 * canvas, hangs an inactive in-level screen under the first and fills it through the Add helpers.
 * The helpers create the widgets and store those that change later as references in one
 * IngameMenu, while taps travel the other way, from a button's listener to a method of that menu.
 * The menu is bound to the level run if one exists by then, and the UIManager is switched on last,
 * once its references are set.
 */
#include "ui/screens/game_screens.h"

#include "core/services/object_pool.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "level/ingame_manager.h"
#include "ui/controls/animated_button.h"
#include "ui/meta/canvas_adapter.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/meta_templates.h"
#include "ui/screens/screen_templates.h"
#include "ui/screens/ui_build.h"
#include "ui/screens/ui_manager.h"

namespace dm {
namespace {
using namespace ui_build;
using engine::RectTransform;

// Anchors are fractions of the parent, with (0, 0) at the bottom left and (1, 1) at the top right,
// and positions are offsets from them. Items hung from the top edge therefore use a negative y to
// come down into the screen.
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};
// The play controls (buttons, OK, pointer) share one origin a little below the screen's centre, so the
// buttons sit under the cup; the tutorial anchors are in this space.
constexpr glm::vec2 kPlayOrigin{0.0f, -110.0f};
constexpr glm::vec2 kRoundButton{160.0f, 160.0f};
// Applied to the whole progress group, so sizes and positions inside it are in unscaled units: the
// 227 by 44 board shows at 363.2 by 70.4.
constexpr float kBoardScale = 1.6f;
// Has to stay above the base canvas's order of 0 for popups to draw over the level screen.
constexpr int kPopupCanvasOrder = 10;
constexpr int kPooledBubbleButtons = 8;  // the most colours and toppings a level offers is 7
constexpr int kPooledLevelIcons = 12;
constexpr int kTargetSymbols = 4;  // a recipe has at most three colours    // the longest run of one theme
                                   // and the next theme's first level

constexpr glm::vec4 kMint{0.62f, 0.886f, 0.784f, 1.0f};
constexpr glm::vec4 kGreen{0.45f, 0.82f, 0.45f, 1.0f};
constexpr glm::vec4 kCoral{1.0f, 0.624f, 0.522f, 1.0f};
constexpr glm::vec4 kYellow{1.0f, 0.878f, 0.541f, 1.0f};
constexpr glm::vec4 kPeach{1.0f, 0.776f, 0.647f, 1.0f};

engine::GameObject& MakeCanvas(engine::World& world, const char* name, int order) {
  engine::GameObject& root = world.CreateUiObject(name);
  root.AddComponent<engine::ui::Canvas>().sortingOrder = order;
  root.AddComponent<CanvasAdapter>();
  return root;
}

// A tinted round button with a glyph, calling `press` on IngameMenu when tapped.
void RoundButton(engine::World& world, const char* name, engine::Transform& parent, glm::vec2 anchor,
                 glm::vec2 position, glm::vec4 tint, const char* icon, IngameMenu& menu,
                 void (IngameMenu::*press)()) {
  // The face is the part that takes the tap. The listener below copies the method pointer but
  // holds the menu by reference, so the menu has to outlive the button; here the buttons sit
  // inside the menu's own screen.
  engine::ui::Image& face = Picture(world, name, parent, anchor, position, kRoundButton, "UI/ButtonRound");
  face.SetColor(tint);
  engine::ui::Image& glyph =
      Picture(world, "Icon", face.transform(), kCentre, {0.0f, 6.0f}, {120, 120}, icon);
  // Otherwise the glyph, lying over the face, could catch the touch meant for the button.
  glyph.raycastTarget = false;
  auto& button = face.gameObject().AddComponent<AnimatedButton>();
  button.tf = face.transform();
  (void)button.onClick().AddListener(menu, [&menu, press] { (menu.*press)(); });
}

// Fills the top of the screen: the level label, and below it the progress board with a character
// picture near each end. The pictures and level icons are left for the menu to fill in, so only
// their places are fixed here.
void AddBoard(engine::World& world, RectTransform& screen, IngameMenu& menu) {
  RectTransform& level = Element(world, "LevelText", screen, kTop, {0.0f, -78.0f}, {520, 110});
  Picture(world, "LevelCard", level, kCentre, {0.0f, 0.0f}, {420, 110}, "UI/Panel", true).raycastTarget =
      false;
  menu.levelTxt = Label(world, level, "Level", 64.0f, kPlum);
  RectTransform& group = Element(world, "LevelProgress", screen, kTop, {0.0f, -205.0f}, {0, 0});
  // The scale also moves children: the character pictures at x = -104.75 and 104.75 end up 167.6
  // from the centre.
  group.SetLocalScale(glm::vec3(kBoardScale, kBoardScale, 1.0f));
  engine::ui::Image& board =
      Picture(world, "Board", group, kCentre, {0.0f, 0.0f}, {227, 44}, "UI/ProgressBarBack", true);
  board.raycastTarget = false;
  menu.boardLevelRect = RectOf(board.gameObject());
  RectTransform& row = Element(world, "Levels", group, kCentre, {0.0f, 0.0f}, {400, 26});
  auto& layout = row.gameObject().AddComponent<engine::ui::HorizontalLayoutGroup>();
  layout.spacing = 4.5f;
  layout.childAlignment = engine::ui::Alignment::MiddleCenter;
  // Keeps the icons packed around the centre with the fixed gap, instead of being spread over the
  // 400 wide row when there are few of them.
  layout.childForceExpandWidth = false;
  menu.progressRect = row;
  engine::ui::Image& current =
      Picture(world, "CurrentCharacter", group, kCentre, {-104.75f, 0.0f}, {56, 56}, "");
  current.raycastTarget = false;
  menu.currentCharacterImg = current;
  menu.currentCharacterRect = RectOf(current.gameObject());
  engine::ui::Image& next = Picture(world, "NextCharacter", group, kCentre, {104.75f, 0.0f}, {56, 56}, "");
  next.raycastTarget = false;
  menu.nextCharacterImg = next;
  menu.nextCharacterRect = RectOf(next.gameObject());
  menu.levelInfoUITemplate = world.resources().Load(kLevelInfoTemplatePath);
  // Creating the icons now avoids doing so when a level loads. The template has to be registered
  // before this runs, or no pool is made.
  if (menu.levelInfoUITemplate) ObjectPool::CreatePool(*menu.levelInfoUITemplate, kPooledLevelIcons);
}

// The order card shows the drink to match. LoadTargetLevel later tints the glass with the recipe's
// colour and gives each topping picture a sprite or hides it, so both pictures are children of the
// glass and keep their place on it.
void AddTarget(engine::World& world, RectTransform& screen, IngameMenu& menu) {
  engine::ui::Image& card =
      Picture(world, "Target", screen, kCentre, {-392.0f, 170.0f}, {250, 330}, "UI/Panel", true);
  card.raycastTarget = false;
  RectTransform& heading = Element(world, "Heading", card.transform(), kTop, {0.0f, -52.0f}, {230, 70});
  Label(world, heading, "Order", 46.0f, kPlum);
  engine::ui::Image& glass =
      Picture(world, "Drink", card.transform(), kCentre, {0.0f, -30.0f}, {150, 180}, "UI/TargetGlass");
  glass.raycastTarget = false;
  menu.waterImg = glass;
  engine::ui::Image& top =
      Picture(world, "ToppingTop", glass.transform(), kCentre, {48.0f, 58.0f}, {100, 100}, "");
  top.raycastTarget = false;
  menu.toppingTop = top;
  engine::ui::Image& bottom =
      Picture(world, "ToppingBottom", glass.transform(), kCentre, {-40.0f, -52.0f}, {100, 100}, "");
  bottom.raycastTarget = false;
  menu.toppingBottom = bottom;
  // The colour-blind aid: one symbol per recipe colour along the card's foot.
  RectTransform& symbols = Element(world, "Symbols", card.transform(), {0.5f, 0.0f}, {0.0f, 8.0f}, {240, 72});
  auto& row = symbols.gameObject().AddComponent<engine::ui::HorizontalLayoutGroup>();
  // Three symbols with two gaps take 3 x 72 + 2 x 6 = 228, which fits the 240 wide row.
  row.spacing = 6.0f;
  row.childAlignment = engine::ui::Alignment::MiddleCenter;
  row.childForceExpandWidth = false;
  for (int i = 0; i < kTargetSymbols; ++i) {
    engine::ui::Image& symbol = Picture(world, "Symbol", symbols, kCentre, {0.0f, 0.0f}, {72, 72}, "");
    symbol.raycastTarget = false;
    // Symbols start hidden, so an entry without a recipe colour leaves no blank square.
    symbol.gameObject().SetActive(false);
    menu.targetSymbolImgs.emplace_back(symbol);
  }
}

// The controls hang from a zero-sized element at kPlayOrigin, so moving that origin moves the
// buttons and the tutorial pointer together. The OK button at (446, -198), for example, lies at
// (446, -308) from the screen's centre.
void AddPlayControls(engine::World& world, RectTransform& screen, IngameMenu& menu) {
  RectTransform& play = Element(world, "Play", screen, kCentre, kPlayOrigin, {0, 0});
  RectTransform& bubbles = Element(world, "BubbleButtons", play, kCentre, {0.0f, -600.0f}, {1060, 480});
  auto& grid = bubbles.gameObject().AddComponent<engine::ui::GridLayoutGroup>();
  // Four columns take 4 x 200 + 3 x 76 = 1028 of the 1060 width, and two rows take 2 x 200 + 76 =
  // 476 of the 480 height. That makes room for eight buttons, so a larger cell or gap needs a
  // larger parent.
  grid.cellSize = {200.0f, 200.0f};
  grid.spacing = {76.0f, 76.0f};
  grid.childAlignment = engine::ui::Alignment::MiddleCenter;
  grid.constraint = engine::ui::GridConstraint::FixedColumnCount;
  grid.constraintCount = 4;
  menu.gridLayoutGroupBtn = grid;
  menu.bubbleParent = bubbles;
  menu.bubbleBtnUITemplate = world.resources().Load(kBubbleBtnTemplatePath);
  // The pool size matches the eight places of the grid. LoadBubbleBtn takes buttons from this pool
  // and gives them back at the next level.
  if (menu.bubbleBtnUITemplate) ObjectPool::CreatePool(*menu.bubbleBtnUITemplate, kPooledBubbleButtons);
  RoundButton(world, "OK", play, kCentre, {446.0f, -198.0f}, kGreen, "Icons/Ok", menu,
              &IngameMenu::PressedOKBubbleBtn);
  RoundButton(world, "Cancel", play, kCentre, {446.0f, -14.0f}, kCoral, "Icons/Cancel", menu,
              &IngameMenu::PressedCancelBubbleBtn);
  RoundButton(world, "Hint", play, kCentre, {-446.0f, -198.0f}, kYellow, "Icons/Hint", menu,
              &IngameMenu::PressedHintBtn);
  engine::ui::Image& hand =
      Picture(world, "Tutorial", play, kCentre, IngameMenu::kTutorialLevel1, {160, 180}, "UI/TutorialHand");
  // The hand lies over the controls it points at, so it must let touches through.
  hand.raycastTarget = false;
  // An anchored position places the pivot, here 43.2 from the left and 169.2 from the bottom of
  // the 160 by 180 picture. Tutorial positions therefore say where that point near the top goes,
  // not the picture's centre.
  RectOf(hand.gameObject()).SetPivot({0.27f, 0.94f});
  menu.tutRect = RectOf(hand.gameObject());
}

// The buttons in a corner are 175 apart, which leaves a gap of 15 between two 160 high faces.
void AddCornerButtons(engine::World& world, RectTransform& screen, IngameMenu& menu) {
  RoundButton(world, "Settings", screen, kTopLeft, {100.0f, -100.0f}, kMint, "Icons/Settings", menu,
              &IngameMenu::PressedSettingBtn);
  RoundButton(world, "Shop", screen, kTopLeft, {100.0f, -275.0f}, kPeach, "Icons/Shop", menu,
              &IngameMenu::PressedShopBtn);
  RoundButton(world, "Replay", screen, kTopRight, {-100.0f, -100.0f}, kMint, "Icons/Replay", menu,
              &IngameMenu::PressedReplayBtn);
  RoundButton(world, "Skip", screen, kTopRight, {-100.0f, -275.0f}, kYellow, "Icons/Skip", menu,
              &IngameMenu::PressedSkipBtn);
}

void AddSticker(engine::World& world, RectTransform& screen, IngameMenu& menu) {
  // Points of the sticker's way from left to right, measured from the screen's centre. The sticker
  // is created on the first one, so the order matters.
  constexpr glm::vec2 kWay[] = {{-700.0f, 470.0f}, {-250.0f, 560.0f}, {250.0f, 480.0f}, {700.0f, 550.0f}};
  // The points become empty scene elements, stored in the menu in the same order.
  for (const glm::vec2 point : kWay)
    menu.pathRects.emplace_back(Element(world, "StickerPath", screen, kCentre, point, {0, 0}));
  engine::ui::Image& face =
      Picture(world, "Sticker", screen, kCentre, kWay[0], kRoundButton, "UI/ButtonRound");
  face.SetColor(kPeach);
  engine::ui::Image& icon = Picture(world, "Icon", face.transform(), kCentre, {0.0f, 6.0f}, {128, 128}, "");
  icon.raycastTarget = false;
  engine::ui::Image& badge =
      Picture(world, "Ads", face.transform(), kCentre, {52.0f, 52.0f}, {80, 80}, "Icons/Ads");
  badge.raycastTarget = false;
  auto& button = face.gameObject().AddComponent<AnimatedButton>();
  button.tf = face.transform();
  (void)button.onClick().AddListener(menu, [&menu] { menu.PressedStickerBtn(); });
  menu.stickerRect = RectOf(face.gameObject());
  menu.iconSticker = icon;
  menu.stickerAdsObj = badge.gameObject();
  // Hidden until the menu shows it, which Show schedules from the fourth level on.
  face.gameObject().SetActive(false);
}

}  // namespace

// Expects the templates to be registered, and the level run to exist already if it is to be
// linked. The returned manager belongs to the world's UIManager object.
UIManager& BuildGameScreens(engine::World& world) {
  engine::GameObject& canvas = MakeCanvas(world, "Canvas", 0);
  RectTransform& screens = Stretched(world, "Screens", canvas.transform());
  engine::GameObject& popups = MakeCanvas(world, "PopupCanvas", kPopupCanvasOrder);
  RectTransform& topScreens = Stretched(world, "Popups", popups.transform());

  RectTransform& menuRect = Stretched(world, "IngameMenu", screens);
  menuRect.gameObject().SetActive(false);  // shown by the level run once the set-up is in
  auto& menu = menuRect.gameObject().AddComponent<IngameMenu>();
  AddBoard(world, menuRect, menu);
  AddTarget(world, menuRect, menu);
  AddPlayControls(world, menuRect, menu);
  AddCornerButtons(world, menuRect, menu);
  AddSticker(world, menuRect, menu);
  PlaceMainMenu(world.resources(), screens, menuRect);
  // The link is made only at this moment: a run created later is not bound here.
  if (IngameManager* run = IngameManager::Existing()) run->ingameMenu.Bind(menu);

  engine::GameObject& holder = world.CreateObject("UIManager");
  // Kept inactive while the component is added and filled, so that the manager does not start with
  // empty references. Switching it on is therefore the last step.
  holder.SetActive(false);
  auto& manager = holder.AddComponent<UIManager>();
  manager.ingameMenu = menu;
  manager.parentUI1 = screens;
  manager.parentUI2 = topScreens;
  holder.SetActive(true);
  return manager;
}

}  // namespace dm
