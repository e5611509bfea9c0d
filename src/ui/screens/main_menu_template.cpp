#include <string>

#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/controls/animated_button.h"
#include "ui/screens/main_menu.h"
#include "ui/screens/meta_templates.h"
#include "ui/screens/ui_build.h"

namespace dm {
namespace {
using namespace ui_build;
using engine::RectTransform;

constexpr const char* kMainMenuPath = "UI/MainMenu";
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kRoundButton{200.0f, 200.0f};
constexpr glm::vec4 kCream{1.0f, 0.953f, 0.871f, 1.0f};
constexpr glm::vec4 kMint{0.62f, 0.886f, 0.784f, 1.0f};
constexpr glm::vec4 kPeach{1.0f, 0.776f, 0.647f, 1.0f};
constexpr glm::vec4 kYellow{1.0f, 0.878f, 0.541f, 1.0f};
constexpr glm::vec4 kPeachShade{0.961f, 0.659f, 0.514f, 1.0f};

AnimatedButton& RoundButton(engine::World& world, const char* name, RectTransform& parent, glm::vec2 position,
                            glm::vec4 tint, const char* icon, const char* caption) {
  engine::ui::Image& face = Picture(world, name, parent, kCentre, position, kRoundButton, "UI/ButtonRound");
  face.SetColor(tint);
  Picture(world, "Icon", face.transform(), kCentre, {0.0f, 8.0f}, {140, 140}, icon).raycastTarget = false;
  RectTransform& words = Element(world, "Caption", face.transform(), {0.5f, 0.0f}, {0.0f, -50.0f}, {260, 70});
  Label(world, words, caption, 46.0f, kPlum);
  auto& button = face.gameObject().AddComponent<AnimatedButton>();
  button.tf = face.transform();
  return button;
}

void BuildMainMenu(engine::GameObject& root) {
  engine::World& world = root.world();
  auto& menu = root.AddComponent<MainMenu>();
  RectTransform& screen = RectOf(root);
  screen.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
  RectTransform& wallRect = Stretched(world, "Wall", screen);
  auto& wall = wallRect.gameObject().AddComponent<engine::ui::Image>();
  wall.SetSprite("UI/White");
  wall.SetColor(kCream);
  RectTransform& title = Element(world, "Title", screen, {0.5f, 1.0f}, {0.0f, -190.0f}, {1000, 260});
  RectTransform& drop = Stretched(world, "TitleDrop", title);
  drop.SetOffsets({0.0f, -8.0f}, {0.0f, -8.0f});
  Label(world, drop, "Drink Mix", 170.0f, kPeachShade);
  Label(world, title, "Drink Mix", 170.0f, kPlum);
  // A served cup wearing the skin in use is the hero picture.
  Picture(world, "Cup", screen, kCentre, {0.0f, 160.0f}, {320, 400}, "Cup/Body").raycastTarget = false;
  engine::ui::Image& lid = Picture(world, "Lid", screen, kCentre, {0.0f, 400.0f}, {336, 192}, "CupHead/0");
  lid.raycastTarget = false;
  menu.lidImg = lid;
  RectTransform& level = Element(world, "Level", screen, kCentre, {0.0f, -120.0f}, {520, 120});
  Picture(world, "LevelCard", level, kCentre, {0.0f, 0.0f}, {460, 120}, "UI/Panel", true).raycastTarget =
      false;
  menu.levelTxt = Label(world, level, "Level", 70.0f, kPlum);
  engine::ui::Image& play =
      Picture(world, "Play", screen, kCentre, {0.0f, -330.0f}, {560, 190}, "UI/ButtonGreen", true);
  Title(world, play.transform(), "Play", 96.0f);
  auto& playButton = play.gameObject().AddComponent<AnimatedButton>();
  playButton.tf = play.transform();
  (void)playButton.onClick().AddListener(menu, [&menu] { menu.PressedPlayBtn(); });
  AnimatedButton& shop = RoundButton(world, "Shop", screen, {-300.0f, -620.0f}, kPeach, "Icons/Shop", "Cups");
  (void)shop.onClick().AddListener(menu, [&menu] { menu.PressedSkinBtn(); });
  engine::ui::Image& badge =
      Picture(world, "Notice", shop.transform(), {1.0f, 1.0f}, {-20.0f, -20.0f}, {70, 70}, "UI/ButtonRound");
  badge.SetColor(glm::vec4(1.0f, 0.36f, 0.48f, 1.0f));
  badge.raycastTarget = false;
  RectTransform& mark = Element(world, "Mark", badge.transform(), kCentre, {0.0f, 2.0f}, {70, 70});
  Label(world, mark, "!", 56.0f, kWhite);
  menu.noticeSkin = badge.gameObject();
  AnimatedButton& settings =
      RoundButton(world, "Settings", screen, {0.0f, -620.0f}, kMint, "Icons/Settings", "Settings");
  (void)settings.onClick().AddListener(menu, [&menu] { menu.PressedSettingBtn(); });
  AnimatedButton& gift = RoundButton(world, "Gift", screen, {300.0f, -620.0f}, kYellow, "Icons/Gift", "Gift");
  (void)gift.onClick().AddListener(menu, [&menu] { menu.PressedGiftBtn(); });
}

}  // namespace

void RegisterMainMenuTemplate(engine::Resources& resources) {
  resources.RegisterUi(kMainMenuPath, BuildMainMenu);
}

MainMenu* PlaceMainMenu(engine::Resources& resources, RectTransform& screens, RectTransform& levelScreen) {
  const engine::Template* source = resources.Load(kMainMenuPath);
  if (!source) return nullptr;
  engine::GameObject& copy = resources.Instantiate(*source, &screens, false);
  auto* menu = copy.GetComponent<MainMenu>();
  if (!menu) return nullptr;
  engine::World& world = screens.world();
  // The way there from a level: a home button under the shop button.
  engine::ui::Image& face =
      Picture(world, "Home", levelScreen, {0.0f, 1.0f}, {100.0f, -450.0f}, {160, 160}, "UI/ButtonRound");
  face.SetColor(kYellow);
  Picture(world, "Icon", face.transform(), kCentre, {0.0f, 6.0f}, {120, 120}, "Icons/Home").raycastTarget =
      false;
  auto& button = face.gameObject().AddComponent<AnimatedButton>();
  button.tf = face.transform();
  (void)button.onClick().AddListener(*menu, [menu] { menu->Show(); });
  return menu;
}

}  // namespace dm
