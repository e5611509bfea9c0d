/*
 * Registers a builder for the settings popup under screen_paths::pathSettingMenu. When the builder
 * runs on a root object it adds the SettingMenu component, a full-size backdrop, a scaled card
 * with a heading, one row per kRows entry and a close button. The rows are table-driven: each
 * entry names the SettingMenu fields that receive its two switch faces and the method its button
 * calls, so the code here only creates and wires objects while SettingMenu reacts to the presses.
 */
#include <array>
#include <string>

#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/controls/animated_button.h"
#include "ui/screens/meta_templates.h"
#include "ui/screens/screen_paths.h"
#include "ui/screens/setting_menu.h"
#include "ui/screens/ui_build.h"

namespace dm {
namespace {
using namespace ui_build;
using engine::RectTransform;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kCardSize{900.0f, 1320.0f};
// The card stands above the bottom 540 units, where the medium-rectangle ad shows while it is open: it is
// drawn at kCardScale inside a frame the popup motion leaves alone.
constexpr glm::vec2 kFramePlace{0.0f, 10.0f};
// The 1320-unit card is drawn 858 units high. With its centre at 960 + 10 on the 1920-unit canvas
// its lower edge lands at 541, just clear of the ad's 540, so a change to the size, place or scale
// needs this sum redone.
constexpr float kCardScale = 0.65f;
constexpr float kFirstRowY = 370.0f;  // from the card's centre
// Six rows give centres at 370, 210, 50, -110, -270 and -430. A seventh would sit at -590 and,
// being 150 high, reach -665, past the card's lower edge at -660.
constexpr float kRowStep = 160.0f;
constexpr glm::vec4 kMint{0.62f, 0.886f, 0.784f, 1.0f};

// Pointers to members let AddRow fill and wire different switches with the same code.
struct Row {
  const char* name;
  const char* label;
  const char* icon;
  engine::Ref<engine::GameObject> SettingMenu::*on;
  engine::Ref<engine::GameObject> SettingMenu::*off;
  void (SettingMenu::*press)();
};

constexpr std::array<Row, 6> kRows = {{
    {"Music", "Music", "Icons/Music", &SettingMenu::onMusic, &SettingMenu::offMusic,
     &SettingMenu::PressedMusicBtn},
    {"Sound", "Sound", "Icons/Sound", &SettingMenu::onSound, &SettingMenu::offSound,
     &SettingMenu::PressedSoundBtn},
    {"Vibrate", "Vibration", "Icons/Vibrate", &SettingMenu::onVibrate, &SettingMenu::offVibrate,
     &SettingMenu::PressedVibrateBtn},
    {"ColorBlind", "Colour symbols", "Icons/Symbol/Star", &SettingMenu::onColorBlind,
     &SettingMenu::offColorBlind, &SettingMenu::PressedColorBlindBtn},
    {"TapToPour", "Tap to pour", "Icons/Ok", &SettingMenu::onTapToPour, &SettingMenu::offTapToPour,
     &SettingMenu::PressedTapToPourBtn},
    {"ReducedMotion", "Reduced motion", "Icons/Replay", &SettingMenu::onReducedMotion,
     &SettingMenu::offReducedMotion, &SettingMenu::PressedReducedMotionBtn},
}};

// One switch face: a pill with its word, shown for one state.
engine::GameObject& SwitchFace(engine::World& world, engine::Transform& parent, const char* sprite,
                               const char* word) {
  engine::ui::Image& face = Picture(world, word, parent, kCentre, {0.0f, 0.0f}, {230, 140}, sprite, true);
  // The face lies over the switch's hit area, so it must not take the press meant for the button
  // below it.
  face.raycastTarget = false;
  Title(world, face.transform(), word, 56.0f);
  return face.gameObject();
}

void AddRow(engine::World& world, RectTransform& card, SettingMenu& menu, const Row& row, float y) {
  RectTransform& line = Element(world, row.name, card, kCentre, {0.0f, y}, {800, 150});
  engine::ui::Image& badge =
      Picture(world, "Badge", line, {0.0f, 0.5f}, {70.0f, 0.0f}, {130, 130}, "UI/ButtonRound");
  badge.SetColor(kMint);
  badge.raycastTarget = false;
  Picture(world, "Icon", badge.transform(), kCentre, {0.0f, 4.0f}, {96, 96}, row.icon).raycastTarget = false;
  RectTransform& words = Element(world, "Label", line, {0.0f, 0.5f}, {330.0f, 0.0f}, {380, 120});
  engine::ui::Text& label = Label(world, words, row.label, 54.0f, kPlum);
  label.alignment = engine::ui::Alignment::MiddleLeft;
  // The switch: a clear hit area holding the on and off faces.
  engine::ui::Image& hit =
      Picture(world, "Switch", line, {1.0f, 0.5f}, {-125.0f, 0.0f}, {240, 150}, "UI/White");
  hit.SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  // Both faces share one spot and both start active; the stored refs are what let the menu show
  // one and hide the other.
  menu.*row.on = SwitchFace(world, hit.transform(), "UI/ButtonGreen", "ON");
  menu.*row.off = SwitchFace(world, hit.transform(), "UI/ButtonGrey", "OFF");
  auto& button = hit.gameObject().AddComponent<AnimatedButton>();
  button.tf = hit.transform();
  // Copied out so that the listener keeps the member pointer itself and no reference to `row`.
  const auto press = row.press;
  (void)button.onClick().AddListener(menu, [&menu, press] { (menu.*press)(); });
}

}  // namespace

void RegisterSettingMenuTemplate(engine::Resources& resources) {
  resources.RegisterUi(std::string(screen_paths::pathSettingMenu), [](engine::GameObject& root) {
    engine::World& world = root.world();
    auto& menu = root.AddComponent<SettingMenu>();
    RectOf(root).SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    engine::ui::Image& shade =
        Picture(world, "Backdrop", root.transform(), kCentre, {0, 0}, {0, 0}, "UI/Backdrop");
    RectOf(shade.gameObject()).SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    RectOf(shade.gameObject()).SetOffsets(glm::vec2(0.0f), glm::vec2(0.0f));
    engine::ui::Image& card =
        ScaledCard(world, "Board", root.transform(), kFramePlace, kCardSize, kCardScale);
    menu.backdrop = shade;
    // The popup motion scales the card, so it is given the card and not the frame, whose 0.65 must
    // survive.
    menu.body = card.transform();
    RectTransform& cardRect = RectOf(card.gameObject());
    RectTransform& heading = Element(world, "Title", cardRect, {0.5f, 1.0f}, {0.0f, -100.0f}, {760, 150});
    Label(world, heading, "Settings", 96.0f, kPlum);
    for (std::size_t i = 0; i < kRows.size(); ++i)
      AddRow(world, cardRect, menu, kRows[i], kFirstRowY - kRowStep * static_cast<float>(i));
    engine::ui::Image& close =
        Picture(world, "Back", cardRect, {1.0f, 1.0f}, {-30.0f, -30.0f}, {140, 140}, "Icons/Close");
    auto& back = close.gameObject().AddComponent<AnimatedButton>();
    back.tf = close.transform();
    (void)back.onClick().AddListener(menu, [&menu] { menu.PressedBackBtn(); });
  });
}

}  // namespace dm
